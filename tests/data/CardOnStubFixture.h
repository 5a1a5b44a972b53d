#pragma once
// The card commands over the document's commands on a stub, without a main window, and the
// cards the window tests write.
#include <gtest/gtest.h>

#include <memory>

#include "data/DocumentRoadFixture.h"
#include "platform/core/Clock.h"
#include "shell/CardCommandsOnStub.h"

// The card commands over the document's commands on a stub, on the window tests' fixed clock;
// the name prompt names "Carla".
class CardOnStubTest : public testing::Test {
protected:
    using Card = DocumentRoadTest::Card;
    using T = data::ComplianceEventType;

    void SetUp() override
    {
        platform::Clock::setSource([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
        card = std::make_unique<card_commands_alone::CardCommandsOnStub>();
    }
    void TearDown() override
    {
        card.reset();
        platform::Clock::setSource({});
    }

    // The card written as the folder name in the test's folder.
    QString writeCard(const QString &name, const Card &logs) const
    {
        return DocumentRoadTest::writeCardIn(card->on.dir.filePath(name), logs);
    }
    // The card command run on the card in folder, its notice answered.
    void importFrom(const QString &folder)
    {
        card->on.stub.state.cardFolder = folder;
        card->commands->importCard();
    }
    testing_support::CommandsOnStub &on() const { return card->on; }

    std::unique_ptr<card_commands_alone::CardCommandsOnStub> card;
};
