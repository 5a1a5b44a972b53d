/*
 * Checks the list of recently used files at two levels: putFirst, listed and caption work on plain
 * values, while read and add go through the MRU section of an ini. A list handed to putFirst
 * stands for a fixed number of places, with empty strings for the free ones, whereas listed
 * returns just the files to show. After an add, the tests read the ini again to see that the
 * returned list was also stored.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/core/IniFile.h"
#include "shell/core/ProgramIni.h"
#include "shell/core/RecentFiles.h"

// The result keeps the number of places: a new path pushes the last entry out, while one already
// listed only moves up, so C in A, B, C, D gives C, A, B, D. An empty path changes nothing. A list
// without places is the exception and grows to one entry.
TEST(RecentFiles, PutFirst)
{
    const QStringList abcd{"A", "B", "C", "D"};
    const struct {
        QStringList before;
        QString path;
        QStringList after;
    } cases[] = {
        {abcd, "C", {"C", "A", "B", "D"}},
        {abcd, "E", {"E", "A", "B", "C"}},
        {abcd, "A", abcd},
        {abcd, "D", {"D", "A", "B", "C"}},
        {abcd, "", abcd},
        {{"A", "B", "", ""}, "E", {"E", "A", "B", ""}},
        {abcd, "a", {"a", "A", "B", "C"}},
        {{"A"}, "E", {"E"}},
        {{}, "E", {"E"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecentFiles::putFirst(c.before, c.path), c.after) << c.before.join(',').toStdString() << " + " << c.path.toStdString();
}

// One file is one entry however its path is spelt: "..", ".", doubled separators, a link to it;
// the places without a file are left out, and letter case makes another file.
TEST(RecentFiles, EachFileListedOnce)
{
    QTemporaryDir dir;
    // The subfolder has to exist first, because opening a QFile for writing does not create
    // missing folders.
    ASSERT_TRUE(QDir(dir.path()).mkpath("home"));
    const QString x = dir.filePath("home/X.tdf"), y = dir.filePath("Y.tdf");
    // Opening for writing creates the empty file. The link needs a real target to be resolved,
    // while the paths of the missing files can only be compared as text.
    QFile(x).open(QIODevice::WriteOnly);
    QFile(y).open(QIODevice::WriteOnly);
    const QString link = dir.filePath("home/L.tdf");
    ASSERT_TRUE(QFile::link(x, link));
    const QString d = dir.path();
    const QString xUnclean = d + "/home/../home/X.tdf";
    // The first spelling met is kept exactly as given and later ones are dropped, so link before x
    // leaves the link. The order of the remaining files does not change.
    const struct {
        const char *name;
        QStringList places;
        QStringList listed;
    } cases[] = {
        {"two spellings", {xUnclean, x, y, ""}, {xUnclean, y}},
        {"a gap", {x, "", y, ""}, {x, y}},
        {"dot and doubled separators", {x, d + "/home/./X.tdf", d + "//home//X.tdf"}, {x}},
        {"a link to the file", {link, x}, {link}},
        {"missing files by their clean paths", {d + "/gone/../g.tdf", d + "/g.tdf"}, {d + "/gone/../g.tdf"}},
        {"letter case", {x, d + "/home/x.tdf"}, {x, d + "/home/x.tdf"}},
        {"nothing", {"", ""}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecentFiles::listed(c.places), c.listed);
    }
    // Putting a file first removes its other spellings and closes the gaps.
    EXPECT_EQ(RecentFiles::putFirst({xUnclean, "", x, y}, x), (QStringList{x, y, "", ""}));
    // The two spellings of X merge into one, which frees a place, so Y stays although a new file
    // came in.
    EXPECT_EQ(RecentFiles::putFirst({xUnclean, x, y, ""}, d + "/Z.tdf"), (QStringList{d + "/Z.tdf", xUnclean, y, ""}));
}

TEST(RecentFiles, Captions)
{
    // In Qt menu texts the & makes the next character the access key. With false the path is left
    // out, but the number and colon remain.
    EXPECT_EQ(RecentFiles::caption(1, "/data/Smith.tdf", true), "&1: /data/Smith.tdf");
    EXPECT_EQ(RecentFiles::caption(2, "/data/Smith.tdf", false), "&2: ");
    EXPECT_EQ(RecentFiles::caption(10, "/x.tdf", true), "&10: /x.tdf");
}

TEST(RecentFiles, IniRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("PeloraK2.ini");
    ProgramIni ini(path);
    ini.setMruEntry(1, "A");
    ini.setMruEntry(2, "B");
    // Two entries were written but four come back, because the count defaults to 4 and unused
    // places read as empty.
    EXPECT_EQ(RecentFiles::read(ini), (QStringList{"A", "B", "", ""}));
    EXPECT_EQ(RecentFiles::add(ini, "E"), (QStringList{"E", "A", "B", ""}));
    EXPECT_EQ(RecentFiles::read(ini), (QStringList{"E", "A", "B", ""}));
    EXPECT_EQ(RecentFiles::add(ini, "B"), (QStringList{"B", "E", "A", ""}));
    EXPECT_EQ(RecentFiles::read(ini), (QStringList{"B", "E", "A", ""}));

    // No places: the key "1" is still written.
    ini.file().writeInteger("MRU", "NoMRU", 0);
    EXPECT_TRUE(RecentFiles::read(ini).isEmpty());
    RecentFiles::add(ini, "Z");
    // The empty list read above becomes a single entry in putFirst, and that entry lands under key
    // 1.
    EXPECT_EQ(ini.mruEntry(1), "Z");
}

// The count comes from the file, so it is limited before it sets the size of a list: 100000000
// gives kMaxPlaces, and -3 gives no places.
TEST(RecentFiles, PlaceCountIsBounded)
{
    QTemporaryDir dir;
    ProgramIni ini(dir.filePath("PeloraK2.ini"));
    ini.file().writeInteger("MRU", "NoMRU", 100000000);
    EXPECT_EQ(RecentFiles::read(ini).size(), RecentFiles::kMaxPlaces);
    ini.file().writeInteger("MRU", "NoMRU", -3);
    EXPECT_TRUE(RecentFiles::read(ini).isEmpty());
}
