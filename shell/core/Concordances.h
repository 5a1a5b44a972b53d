#pragma once

// Comparison options of the table engine's "LIKE" search.
struct TConcordances {
    bool spacesSignificant = true; // off: blanks are removed from pattern and text first
    bool caseSignificant = true;   // off: a..z are folded to A..Z in pattern and text first
    bool wildcards = false;        // on: the pattern is matched by likeMatch, else compared exactly
};
