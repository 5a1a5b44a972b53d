#pragma once
// What the e-mail window reads of the program, each read when it asks.
#include "shell/core/UiServices.h"

struct ThemeColours;
namespace data {
class Document;
}

// What the e-mail window reads, each read when it asks: the captions it repeats are the
// interface language's texts of ui.
struct EmailParts {
    // The document whose files are sent: a copy it made travels under its patient's file name.
    const data::Document &document;
    shell::UiServices ui;
    const ThemeColours &colours;
};
