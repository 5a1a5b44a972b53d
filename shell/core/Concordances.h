#pragma once

// Comparison options of the table engine's "LIKE" search.
struct TConcordances {
    bool spacesSignificant = true; // off: blanks are removed from pattern and text first
    bool caseSignificant = true;   // off: case is folded in pattern and text first (a..z, every letter in UTF-8 cells)
    bool wildcards = false;        // on: the pattern is matched by likeMatch, else compared exactly
    bool accentsSignificant = true; // off, in UTF-8 cells: letters are compared without their accents

    bool operator==(const TConcordances &) const = default;
};
