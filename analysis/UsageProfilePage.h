#pragma once
// The usage profile page: one grid row a day with its 24-hour bar and value bars under a header
// row, the legend of the bars' colours, and the tips of the sessions, ramps and alerts under the
// pointer.
#include <QColor>
#include <QTime>
#include <QWidget>

#include "analysis/DataPage.h"
#include "analysis/core/UsageProfileDays.h"
#include "analysis/core/UsageProfileTips.h"
#include "shell/core/MainLayout.h"
#include "shell/core/UiServices.h"

class QLabel;
struct ProgramSettings;
struct ThemeColours;
class QTableWidget;
class QTextEdit;
struct TranslatedTexts;
struct TranslationContext;

namespace data {
class Document;
struct LoadedDataSet;
}

class UsageProfilePage : public QWidget, public analysis::DataPage {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 13;

    // The page itself (object name Tabserv) over the document's data set and its legend's labels,
    // hidden; the painting keeps its hit rectangles in `days`. Its header row reads the hour the
    // settings start a day at and takes the theme's shade and text colour.
    UsageProfilePage(const data::Document &document, shell::UiServices ui, analysis::UsageProfileDays &days,
                     const ProgramSettings &settings, const ThemeColours &theme, QWidget *parent);

    // The grid, and the legend that takes the three colour labels.
    void buildControls();
    // The legend's labels shown (they stay hidden while the window is built).
    void showLegend();
    // The painter, header, pointer tips and their popups; once, before the first rows.
    void setUp();
    // One row a day of the profile, a day without data 2 pixels high.
    void showRows();
    // A load: the heads of its model's columns (its rows come with the calendar's statistics).
    void showLoad(const analysis::PageLoad &load) override;
    // The data closed: every cell empty, and no tip counts as shown.
    void clear() override;
    // The grid placed for the page, then its columns; the page follows its own size.
    void layOut() override;
    bool followsOwnSize() const override { return true; }
    // The columns' widths from the grid's client width; run again whenever it changes.
    void sizeColumns();

    // The heads of the loaded model's columns (date, duration, then pressure, leak or AHI as the
    // model logs them) in the language of `texts`, over the grid and in its row 0.
    void showColumnHeads(const TranslatedTexts &texts);
    // The legend's labels and the grid's columns with their heads worded in a translation.
    void retranslate(const TranslatedTexts &texts, const TranslationContext &context) override;
    // The rows painted again (a setting they are drawn by changed).
    void repaintRows();
    // The theme's shade on the grid's headers, and the legend's own colours on its labels.
    void showShade(const QColor &shade);
    void showLegendColours();

    // What the report prints of the grid: the heading the grid paints over a column (its row 0;
    // its header items are not shown), and whether a day's row is hidden (lower than 3 pixels).
    QString columnHead(int column) const;
    bool dayHidden(int day) const;
    // The profile's days the grid shows: none until it has taken the period they are of.
    const analysis::UsageProfileDays &days() const;
    // The grid shows the days of the period the statistics last made.
    bool showsCurrentPeriod() const { return m_takenSerial != 0 && m_takenSerial == m_days.periodSerial; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Delegate;
    class Header;
    void drawCell(int col, int row, const QRect &rect, class QPainter &painter);
    void paintDayBar(int day, const QRect &cell, class QPainter &painter);
    void pointerMoved(int x, int y);
    void hideTips();
    void showTip(QTextEdit *popup, int left, int top, int width, int height, const QColor &colour, const QString &text);

    // What the tips read: texts of the interface language, the document's firmware and model.
    analysis::TipContext tipContext() const;

    const data::Document &m_document;
    const data::LoadedDataSet &m_set;
    shell::UiServices m_ui;
    analysis::UsageProfileDays &m_days;
    const ProgramSettings &m_settings;
    const ThemeColours &m_theme;
    QTableWidget *m_grid = nullptr;
    QWidget *m_legendPanel = nullptr;
    QList<QLabel *> m_legend; // ramp, session, alert
    QTextEdit *m_tip = nullptr;
    QTextEdit *m_secondTip = nullptr;
    bool m_overItem = false;
    bool m_rampShown = false;
    bool m_alertShown = false;
    bool m_sessionShown = false;
    quint64 m_takenSerial = 0; // the period whose days the rows were laid out for
};
