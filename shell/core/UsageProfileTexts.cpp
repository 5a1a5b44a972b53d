/*
 * Words the usage profile's legend and grid heads in one translation, picking the value columns by
 * the data set's capability letters and then its model.
 */
#include "shell/core/UsageProfileTexts.h"
#include "TextRecords.h"

#include "device/core/ModelTable.h"

UsageProfileTexts usageProfileTexts(const TranslatedTexts &texts, const TranslationContext &context)
{
    UsageProfileTexts out;
    out.ramp = texts.text(txt::Ramp);
    out.session = texts.text(txt::sessions);
    out.alert = texts.text(txt::Alarm);
    const device::ModelDescriptor &model = device::modelDescriptor(device::DeviceModel(context.model));
    const QString pressure = texts.pMeanText + QStringLiteral(" ") + texts.text(txt::unit);
    QStringList values; // from column 3 on
    // E is tested before F, so a data set with both gets the three columns of E.
    if (context.capabilityE)
        values = {pressure, texts.text(txt::meanleakage), texts.text(txt::index)};
    else if (context.capabilityF)
        values = {model.hasTidalVolume ? texts.text(txt::meanleakage) : pressure, texts.text(txt::index)};
    else
        values = {model.recordsNoAhi() ? texts.text(txt::meanleakage) : pressure};
    // Three fixed columns precede the values: 6 in all with E, 5 with F, otherwise 4.
    out.columns = 3 + int(values.size());
    out.heads = QStringList{texts.text(txt::date), QString(), texts.text(txt::duration)} + values;
    return out;
}
