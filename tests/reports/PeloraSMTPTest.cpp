// The e-mail window without a mail server: its texts and settings, the sent log grid, the
// address dialog, and every way a send stops before it reaches the network.
#include "reports/EmailWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

#include "platform/ColorButton.h"
#include "platform/core/IniFile.h"
#include "shell/core/ProgramCaption.h"

using testing_support::ModalScript;

namespace {

// Reads one grid column from top to bottom in the order shown, so a comparison with it checks
// sorting as well as content. A cell without an item gives a null QString, which equals "", and
// the list keeps one entry per row.
QStringList column(const QTableWidget *grid, int c)
{
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r)
        cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return cells;
}

} // namespace

TEST_F(EmailAloneTest, FirstOpeningShowsTheTranslatedWindowAndTheDefaultBody)
{
    const QString tdf = loadAnna();
    TPeloraSMTPForm &w = emailWindow({tdf, dir.filePath("Meyer_S1234.pdf")});
    EXPECT_EQ(w.size(), QSize(742, 446));
    EXPECT_EQ(w.edtMailFrom->text(), QString());
    EXPECT_EQ(w.DSMTPServer->host(), QString());
    // The body names the files as they will travel, not as they were attached: the .TDF becomes
    // .TEF and the .pdf becomes .XDF, joined by " & " where the template has $F$. The date is
    // month first here, while the Portuguese and Italian bodies further down expect 13/12/2026.
    EXPECT_EQ(w.Memo_Message->toPlainText(),
              "Please find attached file Meyer_S1234.TEF & Meyer_S1234.XDF dated 12/13/2026 09:00:00.");
    EXPECT_EQ(w.edtSubject->text(), QString());
    EXPECT_EQ(w.edtSubject->placeholderText(), "Message subject");
    EXPECT_EQ(w.GroupBox1->title(), "Message");
    EXPECT_EQ(w.SendSMTPBtn->text(), "Send Email");
    EXPECT_EQ(w.AbortBtn->text(), "Abort");
    EXPECT_EQ(w.Label_Mail_To->text(), "To");
    EXPECT_EQ(w.Label_Mail_Attach->text(), "Documents");
    EXPECT_EQ(w.SettingsBtn->text(), "Settings");
    EXPECT_EQ(w.C1->text(), "Delete (History)");
    EXPECT_EQ(w.EmailDirBtn->toolTip(), "Address book");
    EXPECT_EQ(w.gridHeader(), (QStringList{"", "Date and Time", "To", "Documents"}));
    EXPECT_EQ(w.statusPanel0->text(), "12/13/2026 09:00:00");
    EXPECT_EQ(w.sentLogPath, dir.filePath("SMTPSent.log"));
    EXPECT_EQ(w.emailDirPath, dir.filePath("SMTPMDir.log"));
    // isHidden() reports the button's own state, so the check does not depend on the window being
    // on screen, as isVisible() would. Abort shares the rectangle of Send, so the two must not be
    // shown together.
    EXPECT_TRUE(w.AbortBtn->isHidden());
    EXPECT_EQ(w.AbortBtn->geometry(), w.SendSMTPBtn->geometry());
    EXPECT_EQ(w.CloseBtn->geometry().right(), w.GroupBox1->geometry().right());
    // QRect::bottom() is y + height - 1, hence the - 1 here and the + 1 in the next check, which
    // wants the panel to touch the status bar without a gap.
    EXPECT_EQ(w.StatusBar1->geometry().bottom(), w.height() - 1);
    EXPECT_EQ(w.Panel1->geometry().bottom() + 1, w.StatusBar1->y());
}

// Opens the dialog twice. The first answer, 1, must write the ini file and refresh the open
// window. The second, 3, must leave both as they were although a field was edited.
TEST_F(EmailAloneTest, SettingsDialogStoresWhatIsConfirmedAndNothingElse)
{
    TPeloraSMTPForm &w = emailWindow({dir.filePath("Meyer_S1234.TDF")});
    programs.add(QStringLiteral("xdg-mime"), QStringLiteral("postbox.desktop\\n"));
    ModalScript script;
    script.then([](QDialog &d) {
        EXPECT_EQ(d.objectName(), "EmailSettingsDialog");
        auto *username = d.findChild<QLineEdit *>("Username");
        auto *server = d.findChild<QLineEdit *>("MailServer");
        auto *body = d.findChild<QPlainTextEdit *>("BodyMemo");
        auto *forceMapi = d.findChild<QCheckBox *>("ForceMAPI");
        // findChild gives nullptr when the name or the type does not match. ASSERT_TRUE cannot be
        // used here, since it returns void and this lambda returns an int, so the failure is added
        // by hand and the dialog is left with 3.
        if (!username || !server || !body || !forceMapi) {
            ADD_FAILURE() << "a control is missing";
            return 3;
        }
        EXPECT_EQ(username->text(), QString()) << "no account to propose";
        EXPECT_EQ(body->toPlainText(), "Please find attached file $F$ dated $D$.") << "the template, tokens kept";
        EXPECT_EQ(forceMapi->text(), QString::fromUtf8("»» postbox by default"));
        EXPECT_TRUE(server->isEnabled());
        // click() toggles the box and emits its signals as a user would, and the server field has
        // to follow at once, before anything is confirmed.
        forceMapi->click();
        EXPECT_FALSE(server->isEnabled()) << "the client's road needs no server";
        username->setText("Anna Meyer <anna@clinic.example>");
        server->setText("relay.clinic.example");
        body->setPlainText("Files: $F$\nSent $D$");
        return 1;
    });
    w.SettingsBtnClick();
    platform::IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("Email", "ForceMAPI", "?"), "1");
    EXPECT_EQ(ini.readString("Email", "Username", "?"), "Anna Meyer <anna@clinic.example>");
    EXPECT_EQ(ini.readString("Email", "MailServer", "?"), "relay.clinic.example");
    // The body is stored line by line: BodyMemo0 holds the number of lines and the text starts at
    // BodyMemo1. "Files: $F$\nSent $D$" therefore gives 2, with "Files: $F$" in BodyMemo1.
    EXPECT_EQ(ini.readInteger("Email", "BodyMemo0", 0), 2);
    EXPECT_EQ(ini.readString("Email", "BodyMemo1", "?"), "Files: $F$");
    EXPECT_EQ(w.edtMailFrom->text(), "Anna Meyer <anna@clinic.example>");
    EXPECT_EQ(w.DSMTPServer->host(), "relay.clinic.example");
    // The ini file keeps the tokens while the window shows them filled in, so $F$ turns into
    // Meyer_S1234.TEF and $D$ into the date without reopening the window.
    EXPECT_EQ(w.Memo_Message->toPlainText(), "Files: Meyer_S1234.TEF\nSent 12/13/2026 09:00:00");

    ModalScript again;
    again.then([](QDialog &d) {
        EXPECT_EQ(d.findChild<QLineEdit *>("MailServer")->text(), "relay.clinic.example");
        // The stored ForceMAPI has to disable the field already on opening, without a click, and
        // the server name stays in it.
        EXPECT_FALSE(d.findChild<QLineEdit *>("MailServer")->isEnabled());
        d.findChild<QLineEdit *>("Username")->setText("changed@x.example");
        return 3;
    });
    w.SettingsBtnClick();
    EXPECT_EQ(ini.readString("Email", "Username", "?"), "Anna Meyer <anna@clinic.example>");
    EXPECT_EQ(w.edtMailFrom->text(), "Anna Meyer <anna@clinic.example>");
}

TEST_F(EmailAloneTest, SentLogGridSortsClearsAndFollowsItsFile)
{
    // The file order is 01/12, 13/12, 05/12, which is neither ascending nor descending, so the
    // order expected below can only come from sorting. The quoted cell with a comma in it must
    // stay a single cell.
    writeFile("SMTPSent.log", ",\"Stored header\",To,Documents\r\n"
                              "2,\"01/12/2026 10:00:00\",\"a@x.example, b@y.example\",\"A.TDF && A.pdf\"\r\n"
                              "1,\"13/12/2026 08:00:00\",c@x.example,C.TDF\r\n"
                              "0,\"05/12/2026 09:30:00\",d@x.example,D.TDF\r\n");
    TPeloraSMTPForm &w = emailWindow({});
    EXPECT_EQ(w.gridHeader().at(1), "Date and Time") << "the stored header is not shown";
    EXPECT_EQ(column(w.EmailLog_SG, 1), (QStringList{"13/12/2026 08:00:00", "05/12/2026 09:30:00", "01/12/2026 10:00:00"}));
    EXPECT_EQ(column(w.EmailLog_SG, 2).last(), "a@x.example, b@y.example");

    // The first click on a new column sorts it descending (d, c, a) and the second turns it round
    // (a, c, d). The header's sort indicator must agree with the rows.
    w.EmailLog_SGMouseUp(2);
    EXPECT_EQ(column(w.EmailLog_SG, 2), (QStringList{"d@x.example", "c@x.example", "a@x.example, b@y.example"}));
    w.EmailLog_SGMouseUp(2);
    EXPECT_EQ(column(w.EmailLog_SG, 2), (QStringList{"a@x.example, b@y.example", "c@x.example", "d@x.example"}));
    EXPECT_EQ(w.EmailLog_SG->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(w.EmailLog_SG->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    w.FormClose();
    // Closing writes the log back with the current column title in place of the one read.
    // Splitting at "\n" leaves the "\r" on the line, so this also checks the CRLF ending.
    EXPECT_EQ(readAll(w.sentLogPath).split('\n').first(), ",\"Date and Time\",To,Documents\r");
    EXPECT_TRUE(readAll(w.sentLogPath).contains("2,\"01/12/2026 10:00:00\",\"a@x.example, b@y.example\",\"A.TDF && A.pdf\""));

    ModalScript script;
    // The answers are the numbers of the message box's buttons: 7 is No and keeps the rows, 6 is
    // Yes and empties the grid.
    script.then(expectMessage("Confirm delete", 7)).then(expectMessage("Confirm delete", 6));
    w.C1->trigger();
    EXPECT_EQ(w.EmailLog_SG->rowCount(), 3) << "No keeps the history";
    w.C1->trigger();
    EXPECT_EQ(w.EmailLog_SG->rowCount(), 0);
    w.FormClose();
    // An emptied history still leaves a file with its header line, and that file must open again
    // as a grid with no rows and no complaint.
    EXPECT_EQ(readAll(w.sentLogPath), ",\"Date and Time\",To,Documents\r\n");
    TPeloraSMTPForm &reopened = emailWindow({});
    EXPECT_EQ(reopened.EmailLog_SG->rowCount(), 0);
}

// A sent log that cannot be read whole (its first line no header, a spreadsheet's semicolons, a line
// of five cells) is shown as far as it reads, said once with its line, and left byte for byte
// when the window closes; so is an address memory with a line that is no entry, by the address
// dialog's import.
TEST_F(EmailAloneTest, LogsThatCannotBeReadWholeAreShownAndLeftAsTheyAre)
{
    const QByteArray header = ",\"Date and Time\",To,Documents\r\n";
    const QByteArray row = "2,\"01/12/2026 10:00:00\",a@x.example,A.TDF\r\n";
    const struct {
        const char *name;
        QByteArray log;
        const char *told;
    } cases[] = {
        {"no header", row + row, "line 1 is not the list of the table's columns"},
        {"semicolons", header + row + "1;\"13/12/2026 08:00:00\";c@x.example;C.TDF\r\n",
         "line 3 separates its cells with \";\" instead of \",\""},
        {"five cells", header + row + row + "0,x,d@x.example,D.TDF,extra\r\n", "line 4 holds more cells than the first line names"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("SMTPSent.log", c.log);
        ModalScript script;
        // The script has to be ready before emailWindow(), because the message appears while the
        // window opens.
        script.then(expectMessage(QString::fromUtf8(c.told)));
        TPeloraSMTPForm &w = emailWindow({});
        EXPECT_EQ(script.seen(), 1);
        EXPECT_GE(w.EmailLog_SG->rowCount(), 1);
        // Closing normally rewrites the log from the grid. After an incomplete reading that would
        // lose the lines that were not understood, so the file must come out identical to what was
        // written above.
        w.FormClose();
        EXPECT_EQ(readAll(w.sentLogPath), c.log);
        restart();
    }

    // The last case leaves its damaged log behind. It is removed so that this window opens without
    // a message, for which no script exists yet.
    QFile::remove(dir.filePath("SMTPSent.log"));
    const QByteArray memory = "zed@x.example=Zed\r\nbob@x.example;Bob\r\n";
    writeFile("SMTPMDir.log", memory);
    TPeloraSMTPForm &w = emailWindow({});
    ModalScript script;
    // The complaint comes before the address dialog, so its step stands first. Import would
    // normally write the sorted memory back, and here it must not touch the file.
    script.then(expectMessage("line 2 holds no \"=\" between an address and a name")).then([](QDialog &d) {
        if (auto *import = d.findChild<QPushButton *>("ImportButton"))
            import->click();
        EXPECT_EQ(d.findChild<QListWidget *>("ACheckListBox")->count(), 2);
        return 3;
    });
    w.EmailDirBtnClick();
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(readAll(dir.filePath("SMTPMDir.log")), memory);
    // A send does not add its recipients to it either.
    w.edtMailFrom->setText("Anna");
    w.Memo_MailTo->setPlainText("Carl <carl@x.example>");
    script.then(expectMessage("Enter a valid email address"));
    w.SendSMTPBtn->click();
    EXPECT_TRUE(script.allUsed());
    EXPECT_EQ(readAll(dir.filePath("SMTPMDir.log")), memory);
}

TEST_F(EmailAloneTest, AddressDialogOffersTheMemoryAndAddsTheTickedAddresses)
{
    TPeloraSMTPForm &w = emailWindow({});
    ModalScript empty;
    empty.then([&w](QDialog &d) {
        EXPECT_EQ(d.objectName(), "SelectEmails");
        auto *list = d.findChild<QListWidget *>("ACheckListBox");
        EXPECT_EQ(list->count(), 0);
        EXPECT_FALSE(w.addressOkButton->isEnabled());
        // The dialog is as wide as the larger of 30 letters "e" and 9 pixels per character of its
        // title. A title of 20 characters asks for 180 pixels, so a wide enough font decides
        // instead.
        const int expected = std::max(d.fontMetrics().horizontalAdvance('e') * 30, int(d.windowTitle().size()) * 9);
        EXPECT_EQ(d.width(), expected);
        // Confirms although OK is disabled. With nothing ticked the recipients field must stay
        // empty.
        return 1;
    });
    w.EmailDirBtnClick();
    EXPECT_EQ(w.Memo_MailTo->toPlainText(), QString());

    QStringList memory;
    for (int i = 0; i < 15; ++i)
        memory << QStringLiteral("p%1@ward.example=Patient %1").arg(i, 2, 10, QLatin1Char('0'));
    writeFile("SMTPMDir.log", memory.join("\r\n").toUtf8() + "\r\n");
    w.Memo_MailTo->setPlainText("first@x.example");
    ModalScript pick;
    pick.then([&w](QDialog &d) {
        auto *list = d.findChild<QListWidget *>("ACheckListBox");
        EXPECT_EQ(list->count(), 15);
        // A row counts as twice the point size, with 10 pixels added for the whole list: at 9
        // points that is 10 * 9 * 2 + 10 = 190. QFontInfo gives the size of the font really in
        // use, which may differ from the one requested.
        EXPECT_EQ(list->height(), 10 * QFontInfo(d.font()).pointSize() * 2 + 10) << "ten rows shown, the rest scrolls";
        EXPECT_EQ(list->item(0)->text(), "Patient 00 <p00@ward.example>");
        list->item(0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(w.addressOkButton->isEnabled());
        // OK has to follow the ticks in both directions, so removing the only tick disables it
        // again.
        list->item(0)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(w.addressOkButton->isEnabled());
        list->item(2)->setCheckState(Qt::Checked);
        list->item(5)->setCheckState(Qt::Checked);
        return 1;
    });
    w.EmailDirBtnClick();
    // The ticked addresses go below what was already typed, one to a line and in list order,
    // turned from "address=name" into "name <address>".
    EXPECT_EQ(w.Memo_MailTo->toPlainText(), "first@x.example\nPatient 02 <p02@ward.example>\nPatient 05 <p05@ward.example>");
}

TEST_F(EmailAloneTest, ImportSortsTheMemoryAndDropsRepeats)
{
    writeFile("SMTPMDir.log", "zed@x.example=Zed\r\nAnn@x.example=Ann\r\nann@X.example=Ann\r\nbob@x.example=\r\n");
    TPeloraSMTPForm &w = emailWindow({});
    ModalScript script;
    script.then([&w](QDialog &d) {
        auto *import = d.findChild<QPushButton *>("ImportButton");
        EXPECT_EQ(import->text(), QString::fromUtf8("Import «« "));
        import->click();
        auto *list = d.findChild<QListWidget *>("ACheckListBox");
        EXPECT_EQ(list->count(), 3);
        // The dialog must end 40 pixels below the OK button. The + 1 makes up for QRect::bottom()
        // lying one pixel inside the edge.
        EXPECT_EQ(d.height(), w.addressOkButton->geometry().bottom() + 1 + 40);
        return 3;
    });
    w.EmailDirBtnClick();
    // The dialog was left with 3 and the file is sorted all the same, so Import writes on its own
    // click and does not wait for OK.
    EXPECT_EQ(readAll(dir.filePath("SMTPMDir.log")), "Ann@x.example=Ann\r\nbob@x.example=\r\nzed@x.example=Zed\r\n");
}

// The cases together fix the order of the checks. A bad sender, recipient, subject or server stops
// the send before the password is asked for; an unusable file or a missing network is reported
// after it.
TEST_F(EmailAloneTest, SendsThatStopBeforeTheNetwork)
{
    const QString tdf = loadAnna();
    const QString odd = writeFile("notes.txt", "plain");
    const struct {
        const char *name;
        QString from;
        QString to;
        QString subject;
        QStringList attachments;
        bool serverSet;
        bool connected;
        // The dialogs a case expects, in order. An empty list means that the send ends silently,
        // as it does with neither recipient nor file. The subject case matters because a line
        // break could start a further mail header, here a Bcc.
        QList<testing_support::DialogAnswer> dialogs;
    } cases[] = {
        {"sender without @", "Anna", "Bob <bob@lab.example>", "Data", {tdf}, true, true,
         {expectMessage("Enter a valid email address\n\r\tAnna")}},
        {"no recipient, a file", "anna@clinic.example", "no address", "Data", {tdf}, true, true,
         {expectMessage("To: You must type a value in this field")}},
        {"no recipient, no file", "anna@clinic.example", "", "Data", {}, true, true, {}},
        {"line break in the subject", "anna@clinic.example", "bob@lab.example", "Data\r\nBcc: eve@evil.example", {tdf}, true, true,
         {expectMessage("Subject: Invalid data")}},
        {"no enciphered form", "anna@clinic.example", "bob@lab.example", "Data", {tdf, odd}, true, true,
         {typePassword("pw"), expectMessage(odd + "\nThe above file name is invalid")}},
        {"missing file", "anna@clinic.example", "bob@lab.example", "Data", {dir.filePath("gone.TDF")}, true, true,
         {typePassword("pw"), expectMessage("gone.TDF\nThe above file name is invalid")}},
        {"password cancelled", "anna@clinic.example", "bob@lab.example", "Data", {tdf}, true, true,
         {[](QDialog &) { return 2; }}},
        {"no server", "anna@clinic.example", "bob@lab.example", "Data", {tdf}, false, true,
         {expectMessage("Enter a valid SMTP server"), [](QDialog &d) {
              // A missing server first gives the message and then opens the settings so that it
              // can be entered. Leaving them with 3 ends the send.
              EXPECT_EQ(d.objectName(), "EmailSettingsDialog");
              return 3;
          }}},
        {"no network", "anna@clinic.example", "bob@lab.example", "Data", {tdf}, true, false,
         {typePassword("pw"), expectMessage("Internet: Network connection not available")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes an enciphered file left by an earlier case, so that the check for its absence
        // speaks only about this one.
        QFile::remove(dir.filePath("Meyer_S1234.TEF"));
        TPeloraSMTPForm &w = emailWindow(c.attachments);
        auto network = useNetwork(w);
        network->isConnected = c.connected;
        if (c.serverSet)
            w.DSMTPServer->setHost("relay.example");
        w.edtMailFrom->setText(c.from);
        w.edtSubject->setText(c.subject);
        w.Memo_MailTo->setPlainText(c.to);
        {
            ModalScript script;
            for (const auto &d : c.dialogs)
                script.then(d);
            w.SendSMTPBtn->click();
        }
        EXPECT_EQ(w.EmailLog_SG->rowCount(), 0) << "nothing was sent";
        EXPECT_FALSE(w.DSMTPServer->inProgress());
        EXPECT_FALSE(w.SendSMTPBtn->isHidden());
        // With no network the send gets past the password before it stops, so the enciphered file
        // may already exist. The other cases must not leave one.
        if (QString(c.name) != "no network") {
            EXPECT_FALSE(QFile::exists(dir.filePath("Meyer_S1234.TEF")));
        }
    }
    // Every send remembered its recipients, also those that stopped.
    EXPECT_EQ(readAll(dir.filePath("SMTPMDir.log")), "bob@lab.example=Bob\r\n");
}

TEST_F(EmailAloneTest, TheDesktopMailClientTakesTheEncipheredFiles)
{
    const QString tdf = loadAnna();
    programs.add(QStringLiteral("xdg-mime"), QStringLiteral("postbox.desktop\\n"));
    // Three ways to the desktop client: forced by the setting even when offline, chosen because no
    // name server is known, and forced with a client that ends with exit code 1. The status is the
    // text expected in the grid's first column, "0" after success and "1" after a refusal.
    const struct {
        const char *name;
        bool forceMapi;
        bool connected;
        QStringList nameServers;
        int clientExit;
        const char *message;
        const char *status;
    } cases[] = {
        {"forced, offline", true, false, {"127.0.0.1"}, 0, "Operation successful\t(postbox)", "0"},
        {"no name server", false, true, {}, 0, "Operation successful\t(postbox)", "0"},
        {"client refuses", true, true, {"127.0.0.1"}, 1, "Operation not successful\t(postbox)", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath("Meyer_S1234.TEF"));
        platform::IniFile(iniPath()).writeBool("Email", "ForceMAPI", c.forceMapi);
        // Registered anew in each round because the exit code is part of the case.
        programs.add(QStringLiteral("xdg-email"), QString(), c.clientExit);
        TPeloraSMTPForm &w = emailWindow({tdf});
        auto network = useNetwork(w);
        network->isConnected = c.connected;
        network->servers = c.nameServers;
        // A server is set, so the mail goes to the client for the reason the case gives and not
        // for want of a server.
        w.DSMTPServer->setHost("relay.example");
        w.edtMailFrom->setText("anna@clinic.example");
        w.edtSubject->setText("Data");
        w.Memo_MailTo->setPlainText("Bob <bob@lab.example>");
        {
            ModalScript script;
            script.then(typePassword("pw")).then(expectMessage(QString::fromUtf8(c.message)));
            w.SendSMTPBtn->click();
        }
        // The whole command line is compared, order included. The recipient goes as a bare address
        // without "Bob", the body gains a closing line break, and the attachment is the enciphered
        // copy.
        EXPECT_EQ(programs.arguments("xdg-email"),
                  (QStringList{"--utf8", "--subject", "Data", "--body",
                               "Please find attached file Meyer_S1234.TEF dated 12/13/2026 09:00:00.\n", "--attach",
                               dir.filePath("Meyer_S1234.TEF"), "--to", "bob@lab.example"}));
        // ASSERT, not EXPECT: in an empty grid item(0, 0) is null and the next line would crash. A
        // refused mail has its row too.
        ASSERT_EQ(w.EmailLog_SG->rowCount(), 1);
        EXPECT_EQ(w.EmailLog_SG->item(0, 0)->text(), c.status);
        EXPECT_EQ(w.EmailLog_SG->item(0, 3)->text(), "Meyer_S1234.TEF") << "the names as the files went, enciphered";
        // Otherwise the next window could load this row, and its grid would not hold exactly one.
        QFile::remove(dir.filePath("SMTPSent.log"));
    }
}

TEST_F(EmailWindowTest, PicturesOfTheWindowAndItsDialogs)
{
    const QString tdf = loadAnna();
    writeFile("SMTPSent.log", ",Date,To,Documents\r\n"
                              "2,\"12/12/2026 16:05:12\",\"Bob <bob@lab.example>\",\"Meyer_S1234.TDF && Meyer_S1234.pdf\"\r\n"
                              "1,\"11/12/2026 10:00:00\",carl@ward.example,Meyer_S1234.TDF\r\n"
                              "0,\"10/12/2026 08:30:00\",\"Dora Lee <dora@x.example>\",Meyer_S1234.TDF\r\n");
    writeFile("SMTPMDir.log", "bob@lab.example=Bob\r\ncarl@ward.example=\r\ndora@x.example=Dora Lee\r\n");
    platform::IniFile ini(iniPath());
    ini.writeString("Email", "Username", "Anna Meyer <anna@clinic.example>");
    ini.writeString("Email", "MailServer", "relay.clinic.example");
    programs.add(QStringLiteral("xdg-mime"), QStringLiteral("postbox.desktop\\n"));
    TMainForm &f = mainForm();
    // Draws the widget with its children into an image, saves it in the temporary directory and
    // hands it back for the checks on size and colour.
    const auto save = [](QWidget &w, const char *name) {
        const QImage picture = w.grab().toImage();
        EXPECT_TRUE(picture.save(QDir::temp().filePath(QLatin1String(name)))) << name;
        return picture;
    };
    ModalScript script;
    // The first dialog is answered with 7, and the second is the e-mail window itself, opened as a
    // dialog. The cast is unchecked, so the steps must stay in this order.
    script.thenReturn(7).then([&](QDialog &d) {
        auto &w = static_cast<TPeloraSMTPForm &>(d);
        w.Memo_MailTo->setPlainText("Bob <bob@lab.example>\ncarl@ward.example");
        const QImage picture = save(w, "email-window.png");
        EXPECT_EQ(picture.size(), QSize(742, 446));
        // The sent row of the log shows the green tick of status picture 1.
        const QRect cell = w.EmailLog_SG->visualItemRect(w.EmailLog_SG->item(0, 0));
        // visualItemRect() is relative to the grid's viewport, while the picture covers the whole
        // window, so the corner is mapped. The size check above also shows that one picture pixel
        // is one widget pixel.
        const QPoint origin = w.EmailLog_SG->viewport()->mapTo(&w, cell.topLeft());
        bool green = false;
        for (int x = 0; x < cell.width(); ++x)
            for (int y = 0; y < cell.height(); ++y) {
                const QColor c = picture.pixelColor(origin + QPoint(x, y));
                // One pixel is enough. White or grey cannot pass, since red and blue must stay low
                // while green is above 120.
                green = green || (c.green() > 120 && c.red() < 90 && c.blue() < 110);
            }
        EXPECT_TRUE(green);
        // These calls open further dialogs while this step is still running. They use up the two
        // steps added below, which are queued before the window opens.
        w.SettingsBtnClick();
        w.EmailDirBtnClick();
        return 1;
    });
    script.then([&](QDialog &d) {
        save(d, "email-settings.png");
        return 3;
    });
    script.then([&](QDialog &d) {
        save(d, "email-addresses.png");
        return 3;
    });
    f.SendByEmail1Click(&f);
}

// The settings dialog in Portuguese, Italian and Spanish: each caption is a phrase of its
// language, and the button that closes the dialog cancels it (it sends nothing to abort).
TEST_F(EmailAloneTest, SettingsDialogSpeaksWholePhrasesAndClosesWithCancel)
{
    // The cancel and abort captions differ in each language, so a dialog that borrowed the
    // window's Abort text would be caught.
    const struct {
        const char *lan;
        const char *from, *server, *body, *cancel, *abort;
    } cases[] = {
        {"0x0016", "Remetente predefinido", "Servidor SMTP", "Comentários predefinidos", "Cancelar", "Abortar"},
        {"0x0010", "Mittente predefinito", "Server SMTP", "Commenti predefiniti", "Annulla", "Interrompi"},
        {"0x000A", "Remitente predeterminado", "Servidor SMTP", "Comentarios predeterminados", "Cancelar", "Cancelar envío"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lan);
        setStartLanguage(c.lan);
        restart();
        TPeloraSMTPForm &w = emailWindow({dir.filePath("Meyer_S1234.TDF")});
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.AbortBtn->text(), QString::fromUtf8(c.abort));
        ModalScript script;
        script.then([&c](QDialog &d) {
            // Shown so that the layout gives the labels their final widths and the button can take
            // a real click. The widths measured below mean little before that.
            d.show();
            EXPECT_EQ(d.findChild<QLabel *>("UsernameLabel")->text(), QString::fromUtf8(c.from));
            EXPECT_EQ(d.findChild<QLabel *>("MailServerLabel")->text(), QString::fromUtf8(c.server));
            EXPECT_TRUE(d.findChild<QLabel *>("BodyMemoLabel")->text().startsWith(QString::fromUtf8(c.body)))
                << d.findChild<QLabel *>("BodyMemoLabel")->text().toStdString();
            // Each caption stands whole in its column.
            for (const char *name : {"UsernameLabel", "MailServerLabel"}) {
                const QLabel *label = d.findChild<QLabel *>(name);
                // A caption wider than its label would be cut off: 120 pixels of text in a label
                // of 110 fails here.
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
            }
            auto *cancel = d.findChild<QPushButton *>("CancelButton");
            EXPECT_EQ(cancel->text(), QString::fromUtf8(c.cancel));
            // Gives Cancel something to discard. Without an edit, the check that no Username is
            // stored would prove less.
            d.findChild<QLineEdit *>("Username")->setText("x@y.example");
            QTest::mouseClick(cancel, Qt::LeftButton);
            d.hide();
            // Passes on the result the click set instead of a fixed number, so the test depends on
            // what the button really does.
            return d.result();
        });
        QTest::mouseClick(w.SettingsBtn, Qt::LeftButton);
        EXPECT_EQ(script.seen(), 1);
        EXPECT_FALSE(platform::IniFile(iniPath()).valueExists("Email", "Username")) << "Cancel stores nothing";
        // Destroys the window before the next round changes the language and restarts.
        window.reset();
    }
}

// The default body follows the interface language: confirming the settings does not store it,
// and one the older program stored in another language reads in the language now chosen.
TEST_F(EmailWindowTest, TheDefaultBodyFollowsTheLanguageChosen)
{
    setStartLanguage("0x0016");
    const QString tdf = loadAnna();
    TPeloraSMTPForm &pt = emailWindow({tdf});
    EXPECT_EQ(pt.Memo_Message->toPlainText(), "Segue em anexo o ficheiro Meyer_S1234.TEF de 13/12/2026 09:00:00.");
    ModalScript confirm;
    confirm.then([](QDialog &d) {
        d.show();
        QTest::mouseClick(d.findChild<QPushButton *>("OkButton"), Qt::LeftButton);
        d.hide();
        return d.result();
    });
    pt.SettingsBtnClick();
    EXPECT_EQ(confirm.seen(), 1);
    // The fallback of -1 separates a missing key from a stored 0. Confirming the untouched default
    // writes a count of 0 lines, which leaves the body to the language in use.
    EXPECT_EQ(platform::IniFile(iniPath()).readInteger("Email", "BodyMemo0", -1), 0);
    window.reset();

    chooseLanguage(mainForm(), 0x0010);
    EXPECT_EQ(emailWindow({tdf}).Memo_Message->toPlainText(), "In allegato il file Meyer_S1234.TEF del 13/12/2026 09:00:00.");
    window.reset();

    // Stored by the older program while it spoke Portuguese.
    platform::IniFile(iniPath()).writeStrings(
        "Email", {{"BodyMemo0", "1"}, {"BodyMemo1", QString::fromUtf8("Segue em anexo o ficheiro $F$ de $D$.")}});
    EXPECT_EQ(emailWindow({tdf}).Memo_Message->toPlainText(), "In allegato il file Meyer_S1234.TEF del 13/12/2026 09:00:00.");
    // A body of the user's own stays as written.
    window.reset();
    // Only the text changes; the count of 1 written above still applies. The line matches no
    // default, so it is kept, and without $D$ no date appears.
    platform::IniFile(iniPath()).writeStrings("Email", {{"BodyMemo1", "Dati di $F$"}});
    EXPECT_EQ(emailWindow({tdf}).Memo_Message->toPlainText(), "Dati di Meyer_S1234.TEF");
}
