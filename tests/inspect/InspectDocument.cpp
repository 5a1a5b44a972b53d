/*
 * Fills an InspectDocument from a TDF file or a card folder. Both loaders take the same path: read
 * the source, end the command through InspectContext::fail when it is refused, let identify set
 * the model, message prefix and size limit, move the raw logs into doc.set, and let decode run the
 * analysis on them. The order matters, because later messages use the prefix identify finds and
 * the card's size check uses its limit.
 */
#include "InspectDocument.h"
#include "TextRecords.h"

#include <QLocale>

#include "InspectContext.h"
#include "analysis/core/DataLoad.h"
#include "data/core/CardImport.h"
#include "data/core/CardMessages.h"
#include "data/core/ComplianceDecoder.h"
#include "data/core/PatientRules.h"
#include "data/core/TdfCodec.h"
#include "data/core/TdfMessage.h"
#include "device/core/ModelIdentification.h"
#include "platform/core/DateTime.h"
#include "shell/core/ProgramCaption.h"
#include "platform/core/LanguageLocale.h"

namespace inspect {

namespace {

// The prefix is a parameter because it changes during a load: a file refused at once is reported
// with the default "Pelora:", one refused for its body with the prefix identify found.
data::TdfMessageTexts messageTexts(const InspectContext &context, const QString &prefix, const QString &cause = QString())
{
    const TranslatedTexts &t = context.texts();
    data::TdfMessageTexts m;
    m.messagePrefix = prefix;
    m.programCaption = kProgramCaption;
    m.saveFailedPrefixText = t.saveFailedPrefixText;
    m.tdfReadErrorText = t.tdfReadErrorText;
    m.NOTopenZentoFiles = t.text(txt::NOTopenZentoFiles);
    m.loading = t.text(txt::loading);
    m.non_valid_info = t.text(txt::non_valid_info);
    m.failed_open_file = t.text(txt::failed_open_file);
    m.cause = cause;
    return m;
}

// The model from a device identification text, as the main window's identification sets it.
void identify(InspectDocument &doc, const QString &identification)
{
    const device::ModelIdentification id = device::getWhichMachine(identification, false);
    doc.set.deviceModel = id.model;
    doc.set.capabilityFlags = id.capabilityFlags;
    doc.set.hardwareNumber = id.hardwareNumber;
    // Without a prefix in the identification the default stays, as the size limit below keeps its
    // 8 bytes when none is given.
    if (!id.messagePrefix.isEmpty())
        doc.messagePrefix = id.messagePrefix;
    doc.minUsageLogBytes = id.minUsageLogBytes.value_or(doc.minUsageLogBytes);
    doc.set.firmwareVersionText = device::getFWversion(identification, doc.set.deviceModel);
}

// The load as the main window runs it after reading the data.
void decode(const InspectContext &context, InspectDocument &doc, bool keepPoints = true)
{
    if (!keepPoints)
        doc.set.graphSeries.forEach([](const QString &, data::GraphLine &line) { line->keepNoPoints(); });
    analysis::DataLoadInput input;
    input.sessions = context.settings().sessions;
    input.now = platform::DateTime::now();
    input.dateFormat = context.texts().languageDateFormat;
    // QLocale() is the default locale, which both programs set to English (United Kingdom) at
    // start, so the format does not follow the user's system.
    input.timeFormat = platform::LanguageLocale::longTimeFormat(QLocale());
    analysis::DataLoadResult load = analysis::runDataLoad(doc.set, input);
    // Copied before the moves below take eventLog and statistics out of load; otherwise doc.load
    // would lack them.
    doc.load = load;
    doc.invalidDateCount = load.invalidDateCount;
    doc.eventLog = std::move(load.eventLog);
    doc.statistics = std::move(load.statistics);
    doc.period = load.period;
    doc.decoded = true;
}

} // namespace

InspectDocument loadTdfDocument(InspectContext &context, const QString &path, bool keepPoints)
{
    InspectDocument doc;
    doc.path = path;
    data::TdfReadResult r = data::readTdfFile(path, false);
    // The texts are English, the interface language of pelora-inspect.
    const QString cause =
        data::tdfReadCause(r, path, [&context](txt::Id record) { return context.texts().text(record); }, 0x0009);
    // These four statuses end the load before the header is used. Any other failure goes on past
    // the switch, so that the header can first name the model for its message.
    switch (r.status) {
    case data::TdfStatus::CannotOpen:
    case data::TdfStatus::BadMagic:
    case data::TdfStatus::OlderVersion:
    case data::TdfStatus::UnknownVersion:
        InspectContext::fail(data::tdfMessage(r.status, false, path, messageTexts(context, doc.messagePrefix, cause)).text);
    default:
        break;
    }
    doc.headerLines = r.headerLines;
    doc.header = r.header;
    if (!r.header.firmware.isEmpty())
        identify(doc, r.header.firmware);
    // Kept before moveBodyInto changes r, so the check below does not depend on what the move
    // leaves there.
    const data::TdfStatus bodyStatus = r.status;
    r.moveBodyInto(doc.set);
    if (bodyStatus != data::TdfStatus::Ok)
        InspectContext::fail(data::tdfMessage(bodyStatus, false, path, messageTexts(context, doc.messagePrefix, cause)).text);
    decode(context, doc, keepPoints);
    return doc;
}

InspectDocument loadCardDocument(InspectContext &context, const QString &folder, const QString &patientName)
{
    const data::CardFiles files = data::findCardFiles(folder);
    if (!files.present())
        InspectContext::fail(context.texts().text(txt::cardriver));
    InspectDocument doc;
    doc.path = folder;
    data::CardMessageTexts texts;
    texts.text = [&context](txt::Id record) { return context.texts().text(record); };
    texts.dateFormat = context.texts().languageDateFormat;
    texts.timeFormat = platform::LanguageLocale::longTimeFormat(QLocale());
    texts.languageId = 0x0009;
    // The card is judged whole first: one the program refuses fails the command with its message.
    data::CardVerdict verdict = data::readCard(folder, files);
    if (verdict.outcome != data::CardOutcome::Imported)
        InspectContext::fail(data::cardRefusalMessage(verdict, texts).text);
    // A reference into verdict that is moved from further down: anything needed from card must be
    // read before moveCardIntoDataSet.
    data::CardRead &card = verdict.card;
    identify(doc, card.identification);
    // The patient fields as the card import leaves them: name, firmware and serial number.
    // The name as the window's name field keeps what the user types.
    doc.header.patientName = data::withoutFileNameCharacters(patientName);
    doc.header.firmware = card.identification;
    doc.header.serialNumber = card.serial;
    doc.header.birthDate = data::birthDateHeaderText(data::kNoBirthDate);
    doc.header.sex = data::sexTextForItem(0);
    // Each compliance word is 4 bytes and the limit itself still counts as empty: with the default
    // limit of 8, two words (8 bytes) are not decoded and three (12 bytes) are. Such a card still
    // returns a document, with decoded left false.
    const bool decodes = qint64(card.complianceWords.size()) * 4 > doc.minUsageLogBytes;
    data::moveCardIntoDataSet(std::move(card), doc.set, decodes);
    if (decodes)
        decode(context, doc);
    texts.messagePrefix = doc.messagePrefix;
    const QString findings = data::cardFindingsMessage(verdict.findings, doc.set, texts).text;
    if (!findings.isEmpty())
        doc.notices << findings;
    return doc;
}

// Joins the model's prefix and the text with one space, as in "PeloraK3: Memory Empty".
QString emptyMemoryText(const InspectContext &context, const InspectDocument &doc)
{
    return doc.messagePrefix + QLatin1Char(' ') + context.texts().memoryEmptyText;
}

} // namespace inspect
