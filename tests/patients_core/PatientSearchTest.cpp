// The patient search over the rows shown: the four patterns, wildcards, case and the columns looked at.
#include <gtest/gtest.h>

#include "patients/core/PatientDbColumns.h"
#include "patients/core/PatientSearch.h"
#include "shell/core/Mlb2.h"

namespace {

// Runs the search over small tables built in memory and compares the file names of the matching
// rows. Each Row becomes a table row through tableOf, hits turns the search's flags into file
// names, and the tests loop over patterns with the names they should find. Expected names stand in
// table order, since hits walks the rows from first to last. A test uses one table for all its
// cases, so a setting the search failed to put back would carry over into the next case.
struct Row {
    const char *file;
    const char *lastName;
    const char *firstName;
    const char *serial;
    const char *phone;
    const char *folder;
};

TMlb2 tableOf(std::initializer_list<Row> rows)
{
    TMlb2 t;
    // All columns are added in database order, which puts the file name in column 2, where hits
    // reads it.
    for (int p = 1; p <= PatientDbColumns::kCount; ++p)
        addField(t, PatientDbColumns::name(p));
    for (const Row &r : rows) {
        addRow(t);
        // setData names no row and writes to the current one, so the new row has to be made
        // current first.
        goLast(t);
        const auto put = [&](const char *column, const char *text) {
            setData(t, column, QByteArray(text));
        };
        put("1", r.file);
        put("PI_LASTNAME", r.lastName);
        put("PI_NAME", r.firstName);
        put("SERIALNO", r.serial);
        put("PI_PHONE1", r.phone);
        put("FOLDER", r.folder);
    }
    return t;
}

// The files of the rows that match.
QStringList hits(TMlb2 &t, const PatientSearchPatterns &p)
{
    const QList<bool> flags = searchPatientRows(t, p);
    QStringList out;
    // Rows count from 1 and flags from 0. Past the end value() gives false, so a list that is too
    // short counts as no match.
    for (int r = 1; r <= rowCount(t); ++r)
        if (flags.value(r - 1))
            out << QString::fromLatin1(getCell(t, 2, r));
    return out;
}

TEST(PatientSearch, PatternsWildcardsAndColumns)
{
    TMlb2 t = tableOf({
        {"a.tdf", "Smith", "Anna", "A100", "555-1234", "/data/"},
        {"b.tdf", "SMALL", "Bert", "B200", "555-0000", "/data/"},
        {"c.tdf", "Desmond", "Carl", "A300", "", "/data/1234/"},
        {"d.tdf", "Brown", "Dora", "A412349", "", "/data/"},
        {"e.tdf", "Berg", "Eva", "C7", "", "/data/"},
        {"f.tdf", "smith jr", "Finn", "", "", "/data/"},
    });
    struct Case {
        const char *name;
        // The patterns stand in the order serial number, last name, first name, all fields; an
        // empty one sets no condition.
        PatientSearchPatterns patterns;
        QStringList expected;
    };
    // With *1234*, a.tdf matches by its phone and d.tdf by its serial number, while c.tdf has 1234
    // only in its folder and stays out. A#0# takes A100 and A300 but not A412349, as each # stands
    // for one digit and the whole cell must fit.
    const Case cases[] = {
        {"prefix ignores case", {"", "sm*", "", ""}, {"a.tdf", "b.tdf", "f.tdf"}},
        {"no wildcard matches the whole cell only", {"", "smith", "", ""}, {"a.tdf"}},
        {"blanks count", {"", "smith*jr", "", ""}, {"f.tdf"}},
        {"one character", {"", "?mith", "", ""}, {"a.tdf"}},
        {"a digit", {"#", "", "", ""}, {}},
        {"digits and letters", {"A#0#", "", "", ""}, {"a.tdf", "c.tdf"}},
        {"character set", {"", "[b-d]*", "", ""}, {"c.tdf", "d.tdf", "e.tdf"}},
        {"outside a set", {"", "[!bs]*", "", ""}, {"c.tdf"}},
        {"all fields, not the folder", {"", "", "", "*1234*"}, {"a.tdf", "d.tdf"}},
        {"all fields reach the file name", {"", "", "", "e.*"}, {"e.tdf"}},
        {"two patterns must both match", {"A*", "B*", "", ""}, {"d.tdf"}},
        {"first name", {"", "", "e*", ""}, {"e.tdf"}},
        {"no match", {"", "nobody", "", ""}, {}},
        {"empty patterns pass every row", {"", "", "", ""}, {"a.tdf", "b.tdf", "c.tdf", "d.tdf", "e.tdf", "f.tdf"}},
    };
    // Case counts and wildcards are off here, the opposite of what the cases need. The search has
    // to use its own settings and put these back afterwards.
    t.concordances = {true, true, false};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hits(t, c.patterns), c.expected);
    }
    // The table compares as it did before the search.
    EXPECT_TRUE(t.concordances.caseSignificant);
    EXPECT_FALSE(t.concordances.wildcards);
}

TEST(PatientSearch, PatternsOverNamesInEveryScript)
{
    TMlb2 t = tableOf({{"a.tdf", "Hélène", "", "", "", "/"},
                       {"b.tdf", "Helene", "", "", "", "/"},
                       {"c.tdf", "Dvořák", "", "", "", "/"},
                       {"d.tdf", "Иванова", "", "", "", "/"},
                       {"e.tdf", "山田", "", "", "", "/"},
                       {"f.tdf", "王芳", "Lefebvre", "", "", "/"}});
    const struct {
        const char *pattern;
        QStringList expected;
    } cases[] = {
        {"hé*", {"a.tdf", "b.tdf"}}, // accents do not count
        {"H?l?ne", {"a.tdf", "b.tdf"}}, // "?" is one letter, whatever its bytes
        {"Dvo?\u00e1k", {"c.tdf"}},
        {"Иван?ва", {"d.tdf"}},
        {"??", {"e.tdf", "f.tdf"}},
        {"*田", {"e.tdf"}},
        {"王*", {"f.tdf"}},
        {"?", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(hits(t, {"", QString::fromUtf8(c.pattern), "", ""}), c.expected);
    }
    EXPECT_FALSE(t.utf8Cells); // as before the search
    // The search is called directly here, because hits goes by the row count and would hide a
    // stray flag in the list.
    TMlb2 empty = tableOf({});
    EXPECT_TRUE(searchPatientRows(empty, {"", "x", "", ""}).isEmpty());
}

// Every letter is found without regard to its case and accents, in every script; the wildcards
// keep their meaning over the letters.
TEST(PatientSearch, CaseAndAccentsOfEveryLetter)
{
    TMlb2 t = tableOf({{"fr.tdf", "Hélène", "", "", "", "/"},
                       {"fr2.tdf", "Helene", "", "", "", "/"},
                       {"cs.tdf", "Dvořák", "", "", "", "/"},
                       {"cs2.tdf", "Ščerbová", "", "", "", "/"},
                       {"pl.tdf", "Żółć", "", "", "", "/"},
                       {"pl2.tdf", "Łukasz", "", "", "", "/"},
                       {"ru.tdf", "Иванова", "", "", "", "/"},
                       {"ru2.tdf", "Ёлка", "", "", "", "/"},
                       {"ru3.tdf", "Елкин", "", "", "", "/"},
                       {"el.tdf", "Παπαδόπουλος", "", "", "", "/"},
                       {"de.tdf", "Straße", "", "", "", "/"},
                       {"de2.tdf", "MÜLLER", "", "", "", "/"},
                       {"ja.tdf", "ガス", "", "", "", "/"},
                       {"ja2.tdf", "山田", "", "", "", "/"}});
    // Pattern and cell are compared with case and accents folded. Żółć compares as zołc, so zolc
    // with a plain l misses it, and Straße compares as the longer strasse. The letter ё lies
    // outside the code points а to я, so [а-я]* finds Ёлка only because ё counts as е.
    const struct {
        const char *pattern;
        QStringList expected;
    } cases[] = {
        // Latin with accents: either way round, any case.
        {"hélène", {"fr.tdf", "fr2.tdf"}},
        {"HELENE", {"fr.tdf", "fr2.tdf"}},
        {"He\u0301le\u0300ne", {"fr.tdf", "fr2.tdf"}}, // letter and mark typed apart
        {"h?l?ne", {"fr.tdf", "fr2.tdf"}},
        // Czech
        {"Dvorak*", {"cs.tdf"}},
        {"DVOŘáK*", {"cs.tdf"}},
        {"dvo?ak", {"cs.tdf"}},
        {"[d]vo[r]ák", {"cs.tdf"}},
        {"SCERBOVA", {"cs2.tdf"}},
        // Polish: the dots and acutes fold; the stroke of ł is a letter of its own.
        {"*żółć*", {"pl.tdf"}},
        {"ŻÓŁĆ", {"pl.tdf"}},
        {"zołc", {"pl.tdf"}},
        {"zolc", {}},
        {"łukasz", {"pl2.tdf"}},
        // Cyrillic, ё as е
        {"*ивано*", {"ru.tdf"}},
        {"*иван*", {"ru.tdf"}},
        {"*ИВАН*", {"ru.tdf"}},
        {"*ёлка*", {"ru2.tdf"}},
        {"елка", {"ru2.tdf"}},
        {"ЁЛКИН", {"ru3.tdf"}},
        {"?лк*", {"ru2.tdf", "ru3.tdf"}},
        {"[ё]лка", {"ru2.tdf"}},
        {"[а-я]*", {"ru.tdf", "ru2.tdf", "ru3.tdf"}},
        // Greek: tonos and final sigma
        {"παπαδοπουλοσ", {"el.tdf"}},
        {"ΠΑΠΑΔΌΠΟΥΛΟΣ", {"el.tdf"}},
        {"παπα*", {"el.tdf"}},
        // German: sharp s as "ss", umlauts
        {"strasse", {"de.tdf"}},
        {"STRASSE", {"de.tdf"}},
        {"muller", {"de2.tdf"}},
        {"Müller", {"de2.tdf"}},
        // Kana keep their voicing marks; "?" is one character of any script.
        {"カス", {}},
        {"ガ*", {"ja.tdf"}},
        {"山?", {"ja2.tdf"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(hits(t, {"", QString::fromUtf8(c.pattern), "", ""}), c.expected);
    }
}

} // namespace
