// The card commands over the document's commands, a page set and a stub face, without a main
// window: the import after the save offer (Cancel keeps the document, No imports the card), the
// offer of a card just inserted (once for the two notifications of one insertion, never for a
// mount that is no removable drive, the exclusive work held while it is open, and Yes in the real
// box imports from the drive), and the progress box's Cancel ending a load, else a download.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtEndian>

#include "common/ModalScript.h"
#include "common/TestTimeouts.h"
#include "data_core/CrdFixture.h"
#include "data_core/UsageLogFileFixture.h"
#include "platform/ExecModal.h"
#include "platform/core/DriveWatch.h"
#include "shell/CardCommands.h"
#include "shell/CardCommandsOnStub.h"
#include "shell/CommandsOnStub.h"
#include "shell/core/LanguageTable.h"
#include "shell/core/MenuAccelerators.h"
#include "shell/core/TranslatedTexts.h"
#include "shell/WindowServices.h"
#include "shell/core/TranslatedTextsTable.h"

using testing_support::ModalScript;

using card_commands_alone::CardCommandsOnStub;
using card_commands_alone::writeCard;

// Anna's data not saved are offered for saving before a card replaces them: Cancel leaves her
// data as they were and reads no card; No drops them and imports the card, from the menu command
// and from the tool bar's button alike.
TEST(CardCommandsAlone, TheSaveOfferComesBeforeAnImport)
{
    struct Case {
        shell::MessageAnswer answer;
        bool fromButton;
        bool imported;
    };
    for (const Case c : {Case{shell::MessageAnswer::Cancel, false, false}, Case{shell::MessageAnswer::No, false, true},
                         Case{shell::MessageAnswer::No, true, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.answer) << (c.fromButton ? " button" : " command"));
        CardCommandsOnStub card;
        testing_support::CommandsOnStub &on = card.on;
        writeCard(on.dir.filePath(QStringLiteral("card")));
        on.stub.state.cardFolder = on.dir.filePath(QStringLiteral("card"));
        on.fill();
        on.document.deviceDataTaken();
        ASSERT_GT(on.document.dataSet().complianceByteCount, on.minUsageLogBytes);
        on.stub.answer = c.answer;

        if (c.fromButton)
            card.cardButton->click();
        else
            card.cardCommand->trigger();

        ASSERT_FALSE(on.stub.messages.isEmpty());
        EXPECT_TRUE(on.stub.messages.first().contains(on.stub.texts.text(txt::saveBeforeExit))) << on.stub.messages.first().toStdString();
        EXPECT_FALSE(on.work.held());
        if (!c.imported) {
            EXPECT_EQ(on.stub.messages.size(), 1) << on.stub.messages.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(card.namePrompts, 0);
            EXPECT_EQ(on.document.patient().name, QStringLiteral("Anna"));
            EXPECT_TRUE(on.document.state().unsavedDeviceDataFlag);
            continue;
        }
        EXPECT_TRUE(on.stub.messages.value(1).contains(QStringLiteral("This action downloads the data from the memory card")))
            << on.stub.messages.value(1).toStdString();
        card.expectCardImported(on.dir.filePath(QStringLiteral("card")));
    }
}

// A card on a drive just inserted is offered once for the drive-added and medium-inserted
// notifications of one insertion, while the offer holds the program's exclusive work; a mount
// that is no removable drive, a drive without a card and other notifications ask nothing.
TEST(CardCommandsAlone, AnInsertionIsOfferedOnceAndOnlyForARemovableDrive)
{
    CardCommandsOnStub card;
    testing_support::CommandsOnStub &on = card.on;
    const QString mount = on.dir.filePath(QStringLiteral("stick"));
    writeCard(mount);
    const QString empty = on.dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);

    {
        ModalScript none; // any question here fails the test
        card.commands->offerInsertedCard(64, mount);
        card.commands->offerInsertedCard(platform::DriveWatch::DriveAdded, mount); // not in the mount table
        card.commands->offerInsertedCard(platform::DriveWatch::MediaInserted, empty);
    }

    card.mountRemovable(mount);
    QString offer;
    bool heldWhileOpen = false;
    bool importedInside = true;
    {
        ModalScript script;
        script.then([&](QDialog &d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("CardInsertedBox"));
            offer = testing_support::dialogText(d);
            heldWhileOpen = on.work.held();
            // The import command meanwhile starts nothing.
            card.cardCommand->trigger();
            importedInside = card.namePrompts > 0 || !on.stub.messages.isEmpty();
            return int(QMessageBox::No);
        });
        card.commands->offerInsertedCard(platform::DriveWatch::DriveAdded, mount);
        // The medium-inserted notification of the same insertion asks nothing again.
        card.commands->offerInsertedCard(platform::DriveWatch::MediaInserted, mount);
        EXPECT_TRUE(script.allUsed());
    }
    EXPECT_TRUE(offer.contains(QStringLiteral("Load data from memory card (") + mount + QStringLiteral(")\n\tK5-0042: PK5 1.20")))
        << offer.toStdString();
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_FALSE(importedInside);
    EXPECT_FALSE(on.work.held());
    EXPECT_EQ(card.namePrompts, 0);
    EXPECT_EQ(on.stub.state.cardFolder, QStringLiteral("/before/"));

    // Once the events of that answer have run, the next insertion is a new one and asked again.
    QCoreApplication::processEvents();
    ModalScript again;
    again.thenReturn(QMessageBox::No);
    card.commands->offerInsertedCard(platform::DriveWatch::MediaInserted, mount);
    EXPECT_TRUE(again.allUsed());
}

// The offer is headed by the card command's caption as the File menu shows it in the interface
// language (the keyboard mark the menu gives it left out), also when no menu item exists.
TEST(CardCommandsAlone, TheOfferIsHeadedByTheMenusCaptionInTheInterfaceLanguage)
{
    CardCommandsOnStub card;
    const QString mount = card.insertRemovableCard();
    LanguageTable table;
    ASSERT_TRUE(table.loadFromBytes(LanguageTable::builtInBytes()));
    for (const int languageId : {0x11, 0x19, 0x09}) {
        SCOPED_TRACE(languageId);
        TranslatedTexts &texts = card.on.stub.texts;
        texts.languageColumnKey = LanguageTable::columnKeyOf(languageId);
        shell::takeInterfaceLanguage(texts);
        TranslationInput input;
        input.columnKey = texts.languageColumnKey;
        translateTexts(texts, table, input);
        const QString menuCaption = shell::plainCaption(
            controlText(TranslatedWindow::Main, QStringLiteral("OpenFlashCard"), ControlTextKind::Caption, texts));
        ASSERT_FALSE(menuCaption.isEmpty());
        QString offer;
        {
            ModalScript script;
            script.then([&offer](QDialog &d) {
                offer = testing_support::dialogText(d);
                return int(QMessageBox::No);
            });
            card.commands->offerInsertedCard(platform::DriveWatch::MediaInserted, mount);
            EXPECT_TRUE(script.allUsed());
        }
        EXPECT_TRUE(offer.contains(menuCaption + QStringLiteral(" (") + mount + QStringLiteral(")\n\tK5-0042: PK5 1.20")))
            << offer.toStdString();
        EXPECT_FALSE(offer.contains(QLatin1Char('&'))) << offer.toStdString();
        QApplication::processEvents(); // the answered offer is forgotten
    }
}

// Yes, clicked in the real offer box, imports the card from the drive just inserted; the card
// folder stays the one the user chose.
TEST(CardCommandsAlone, YesInTheOfferBoxImportsTheInsertedCard)
{
    CardCommandsOnStub card;
    testing_support::CommandsOnStub &on = card.on;
    const QString mount = card.insertRemovableCard();
    on.stub.answer = shell::MessageAnswer::Ok;

    // The box runs its own modal loop: it is found by its name once shown and its Yes clicked.
    const platform::ModalHandler previous = platform::setModalHandler({});
    QString offer;
    QTimer finder;
    const QDeadlineTimer deadline(testing_support::testTimeoutMs(30000));
    QObject::connect(&finder, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (box && box->objectName() == QStringLiteral("CardInsertedBox") && box->isVisible()) {
                finder.stop();
                offer = box->text();
                EXPECT_TRUE(on.work.held());
                box->button(QMessageBox::Yes)->click();
                return;
            }
        }
        if (deadline.hasExpired()) {
            finder.stop();
            ADD_FAILURE() << "the offer box never showed";
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
    finder.start(0);
    card.commands->offerInsertedCard(platform::DriveWatch::MediaInserted, mount);
    platform::setModalHandler(previous);

    EXPECT_TRUE(offer.contains(QStringLiteral("(") + mount + QStringLiteral(")"))) << offer.toStdString();
    EXPECT_FALSE(on.work.held());
    card.expectCardImported(QStringLiteral("/before/"));
}

// The progress box's Cancel, clicked while a large card's load runs behind it, ends that load
// (the card's data are dropped, no file is written) and leaves any download alone; with no load
// running it ends the download.
TEST(CardCommandsAlone, TheProgressBoxCancelEndsALoadElseTheDownload)
{
    CardCommandsOnStub card;
    testing_support::CommandsOnStub &on = card.on;
    const QString folder = on.dir.filePath(QStringLiteral("card"));
    writeCard(folder, 500000);
    on.stub.state.cardFolder = folder;
    bool boxShown = false, cancelEnabled = false;
    QObject::connect(on.commands.get(), &shell::DocumentCommands::loadHolds, [&](bool held) {
        if (!held)
            return;
        boxShown = on.progressBox->isVisible();
        cancelEnabled = on.progressCancel->isEnabled();
        on.progressCancel->click();
    });
    // A download cancelled before leaves the button grey; the import's box gives it back.
    on.progressCancel->setEnabled(false);

    card.commands->importCard();

    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(cancelEnabled);
    EXPECT_EQ(card.namePrompts, 1);
    EXPECT_EQ(card.downloadCancels, 0);
    EXPECT_FALSE(on.progressBox->isVisible());
    EXPECT_TRUE(on.owner.isEnabled());
    const data::DocumentState &state = on.document.state();
    EXPECT_FALSE(state.unsavedDeviceDataFlag);
    EXPECT_TRUE(state.deviceDataFile.isEmpty());
    EXPECT_FALSE(on.set.pageControl->isVisible());

    on.progressCancel->click();
    EXPECT_EQ(card.downloadCancels, 1);
}
