#pragma once
// The Data Summary page of a Pelora K5 breath log: one grid row a breath day, the selected days'
// and all days' statistics rows under them, and the boxes that show or hide the optional
// columns (their states kept in [DataSummary] of the program ini).
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QWidget>

#include <future>
#include <optional>

#include "analysis/DataPage.h"
#include "analysis/core/DataSummary.h"
#include "analysis/core/StatsService.h"
#include "shell/core/UiServices.h"

namespace data {
class Document;
struct LoadedDataSet;
}

class PatientPage;
class QCheckBox;
class QTableWidget;
struct ProgramSettings;
struct ThemeColours;
struct TranslatedTexts;
struct TranslationContext;

namespace analysis {
// What the Data Summary page's rows are built from: the period statistics, the day settings, the
// texts of the interface language and the patient page's caption of the mask.
DataSummaryInput dataSummaryInput(const PeriodAnalysis &analysis, const StatsSettings &settings, const TranslatedTexts &texts,
                                  const PatientPage &patientPage);
} // namespace analysis

class DataSummaryPage : public QWidget, public analysis::DataPage {
    Q_OBJECT
public:
    // The columns the boxes show or hide, in the boxes' order (R, L, P95, P90, P85, P80, ARDI, AHI).
    static constexpr int kFirstOptionalColumn = 8;
    static constexpr int kArdiColumn = 14;
    static constexpr int kAhiColumn = 15;

    // The page itself (object name DataSum) over the document's data set; its controls come with
    // buildControls(). Its rows are built from the period statistics, the settings' session
    // length and the patient page's caption of the mask (`dataSummaryInput`); its header row and
    // its grid's statistics rows take the theme's shade and text colour. The grid's hint, the
    // program ini where the boxes' states are kept and the report of a write to it that failed
    // come through the UiServices.
    DataSummaryPage(const data::Document &document, shell::UiServices ui, const analysis::PeriodAnalysis &analysis,
                    const ProgramSettings &settings, const PatientPage &patientPage, const ThemeColours &theme, QWidget *parent);

    // The grid and the boxes, all on, in the page's scrolled content.
    void buildControls();
    // The grid built again from the loaded breath log; the boxes take their stored states (the
    // R column starts hidden) and the states are stored.
    void fill();
    // Filled from a table built for the loaded data set and this page's input (runDataLoad's
    // dataSummary): what fill() would show.
    void fill(const analysis::DataSummaryTable &table);
    // A load that read a breath log: the table the load built for the page, or one built here.
    void showLoad(const analysis::PageLoad &load) override;
    // What the rows are built from, as the page reads it when it fills.
    analysis::DataSummaryInput input() const;
    // A load that fills the page has started: the boxes' states a fill stores (column 8 off, the
    // others as stored) go into the ini on a thread of their own meanwhile; the fill takes what
    // the ini held from there and tells a failed write as it would have. What is stored is what
    // the fill would store, whatever the load gives (a load cancelled or failed leaves the same
    // states a next fill would store), and a box the user clicks is stored after it.
    void storeBoxesAhead();
    // A new language: the grid built again in it, once it has been filled (its mask's caption
    // the patient page's, which the page set words first).
    void retranslate(const TranslatedTexts &texts, const TranslationContext &context) override;
    // The data closed: every cell empty.
    void clear() override;
    // The grid and the boxes placed for the page's room, as large as their texts need; the page
    // follows its own size.
    void layOut() override;
    bool followsOwnSize() const override { return true; }

    // The breath view chose the days firstDay .. lastDay: their rows are selected and, unless they
    // are the whole recording, the selected days' row holds their statistics.
    void showSelection(int firstDay, int lastDay, bool wholeRecording);
    // The row of a day copied to the selected days' row.
    void copyDayToSelectedRow(int day);
    // The rows selected by a click: daysChosen when they are day rows.
    void takeClickedRows();

    // A column as the boxes show it: the first eight always.
    bool columnShown(int column) const;
    // The grid's cells as the page shows them, for the report.
    analysis::DataSummaryRows shownRows() const;
    // The window's text colour on the boxes' texts.
    void showTextColour(const QColor &text);

Q_SIGNALS:
    // The user clicked the rows of the breath days firstDay .. lastDay.
    void daysChosen(int firstDay, int lastDay);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *box(int column) const;
    void setUpGrid();
    void showRows(const analysis::DataSummaryTable &table);
    // fitted: the column's width was just measured with every other one.
    void showColumnOfBox(QCheckBox *box, bool fitted = false);
    void boxClicked(QCheckBox *box);
    // What the ini holds of the boxes, and whether the states a fill stores were written.
    struct StoredBoxes {
        QStringList stored;
        bool written = true;
    };
    // One read of the file for every box, and one write of the states a fill gives them that
    // differ from those stored: every fill stores the boxes, and one whose state is stored
    // already leaves the file alone. Reads and writes nothing of the page: runs on any thread.
    static StoredBoxes storeFilledBoxStates(shell::SettingsStore *settings, const QStringList &names);
    // Waits for a store that storeBoxesAhead started; nothing when none runs.
    std::optional<StoredBoxes> takeStoreAhead();
    void fitShownColumns();
    void fitColumns(int column, bool shownOnly = false);
    // A cell text's width in the grid's font, measured once, and the width each column's texts
    // need, measured again only for the rows written since: the columns are fitted at every
    // layout and every change of the selected days.
    int textWidth(const QString &text);
    const QList<int> &textNeeds();
    // The header row's height: the stored one, or the room its heads need with the marks over
    // them (P̄) on a line centred in the row.
    int headerRowHeight() const;
    // row -1: every row.
    void cellsWritten(int row = -1);
    void fillSelectedRow();
    void drawCell(int col, int row, const QRect &rect, class QPainter &painter) const;
    // Whether drawCell paints the row's cells whole, with an opaque fill under its text.
    bool coversCell(int row) const;
    class Delegate;
    Delegate *m_delegate = nullptr;

    const data::LoadedDataSet &m_set;
    shell::UiServices m_ui;
    const analysis::PeriodAnalysis &m_analysis;
    const ProgramSettings &m_settings;
    const PatientPage &m_patientPage;
    const ThemeColours &m_theme;
    QWidget *m_content = nullptr;
    QTableWidget *m_grid = nullptr;
    QList<QCheckBox *> m_boxes;
    bool m_ready = false;
    QFont m_widthsFont;
    QHash<QString, int> m_textWidths;
    QList<int> m_textNeeds; // empty while to be measured
    int m_headerHeight = 0; // measured with the needs
    QList<QList<int>> m_rowWidths; // each row's texts' widths; empty while to be measured
    std::future<StoredBoxes> m_storing;
    shell::SettingsStore *m_storingStore = nullptr;
};
