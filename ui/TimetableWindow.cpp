// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TimetableWindow.h"
#include "ui_TimetableWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <map>
#include <set>

#include "export/TimetablePage.h"
#include "model/DayTexts.h"
#include "model/TimetableCsv.h"
#include "platform/ItemViews.h"
#include "platform/Dialogs.h"
#include "platform/TimetableFiles.h"
#include "export/WallPlanner.h"

namespace {

// The heads of a semester's columns: the timetable file's words.
const char* const kHeads[TTimetableWindow::ColCount] = {"День",   "Пара", "Неделя",    "Недели", "Предмет",
                                                         "Вид",    "Группа", "Аудитория", "Время"};
// MayDropChanges asks this before changes are dropped.
const char* const kChangedQuestion = "Расписание изменено. Сохранить изменения?";
const char* const kSaveAnswer = "Сохранить";
const char* const kDiscardAnswer = "Не сохранять";
const char* const kCancelAnswer = "Отмена";
const char* const kSaveFailed = "Расписание не сохранено:\r\n";
// Shown under the load error when the timetable file could not be read; the window then only
// displays.
const char* const kNotRead = "Файл расписания не прочитан, поэтому окно его только показывает и ничего не "
                             "записывает. Исправьте файл (например, в LibreOffice) и откройте окно снова.";
const char* const kImportFilter = "Таблица CSV (*.csv)|*.csv|Все файлы|*";
const char* const kImportFailed = "Файл не загружен:\r\n";
// %1 is the file, %2 the count in words, %3 and %4 the autumn and spring counts, and %5 the
// academic year. The first arg() fills two of them at once.
const char* const kImportQuestion = "В файле %1 прочитано %2 (осенний семестр: %3, весенний: %4).\r\n"
                                    "Заменить ими расписание %5?";
const char* const kNothingToPrint = "В расписании нет занятий: печатать нечего.";

// The background of a cell whose text CellProblem or CheckCell refuses.
const QColor kBadCell(0xF7, 0xC4, 0xC4);

QString Utf8(const std::string& s)
{
    return QString::fromStdString(s);
}

// toStdString gives UTF-8, the encoding the model's parsers get.
std::string Std(const QString& s)
{
    return s.toStdString();
}

QString SemesterTitle(TDaySemester semester)
{
    // Every semester but Second is titled autumn.
    return semester == TDaySemester::Second ? QStringLiteral("Весенний семестр")
                                            : QStringLiteral("Осенний семестр");
}

// Why a cell's text is no value of its column; empty when it is one.
QString CellProblem(int column, const QString& text)
{
    // Each column with a fixed form is checked by its parser. The week range may be empty, and so
    // may the time. Kind, groups and room take any text (the default case), and the subject needs
    // only some non-blank text.
    const std::string s = Std(text);
    switch (column) {
    case TTimetableWindow::ColDay:
        return ParseWeekDayName(s) ? QString() : QStringLiteral("не день недели (Пн … Сб)");
    case TTimetableWindow::ColPair:
        return ParsePair(s) ? QString() : QStringLiteral("номер пары — от 1 до %1").arg(kPairCount);
    case TTimetableWindow::ColWeek:
        return ParseStudyWeeks(s) ? QString() : QStringLiteral("учебная неделя — 1, 2 или «обе»");
    case TTimetableWindow::ColWeeks:
        return ParseWeekRange(s) ? QString() : QStringLiteral("недели семестра — например 1-9, или пусто");
    case TTimetableWindow::ColSubject:
        return text.trimmed().isEmpty() ? QStringLiteral("нет предмета") : QString();
    case TTimetableWindow::ColTime:
        return text.trimmed().isEmpty() || ParsePairTime(s) ? QString()
                                                            : QStringLiteral("время — например 08:30-10:00");
    default: return QString();
    }
}

// A missing item counts as blank, and so does whitespace.
bool RowBlank(const QTableWidget* table, int row)
{
    for (int c = 0; c < table->columnCount(); ++c)
        if (const QTableWidgetItem* item = table->item(row, c); item && !item->text().trimmed().isEmpty())
            return false;
    return true;
}

// A cell that has no item reads as empty text.
QString CellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

// An editable list of the usual values of a column; any other text stays
// possible where the column takes it.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(QStringList choices, QObject* parent) : QStyledItemDelegate(parent), choices_(std::move(choices)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Editable, so a value outside the list can still be typed; CheckCell judges it when it
        // reaches the cell.
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(choices_);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The box opens on the cell's present text, even one not in the list.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Writing the text into the model changes the item, so itemChanged leads to CellChanged
        // and its check.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList choices_;
};

// The words of a pasted header line, by column; "семестр" is -2.
std::optional<int> HeadColumn(const QString& word)
{
    // Trimmed and case-insensitive. Any word that is neither "семестр" nor a column head gives
    // nullopt, and PasteText then reads the line as data.
    const QString w = word.trimmed().toLower();
    if (w == QStringLiteral("семестр"))
        return -2;
    for (int c = 0; c < TTimetableWindow::ColCount; ++c)
        if (w == QString::fromUtf8(kHeads[c]).toLower())
            return c;
    return std::nullopt;
}

}  // namespace

TTimetableWindow::TTimetableWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    ui = std::make_unique<Ui::TTimetableWindow>();
    ui->setupUi(this);
    platform::RepaintOnlyWhenActivationShows(this);
    // The error line stays hidden until a load fails.
    ui->LblError->hide();

    QStringList heads;
    for (const char* head : kHeads)
        heads << QString::fromUtf8(head);
    QStringList days;
    // The day list runs Monday to Saturday by their numbers, as the day column's check expects.
    for (int32_t d = Number(WeekDay::Monday); d <= Number(WeekDay::Saturday); ++d)
        days << QString::fromUtf8(NameOf(WeekDay{d}));
    QStringList kinds;
    for (const char* kind : kLessonKinds)
        kinds << QString::fromUtf8(kind);
    // Both semester tables get the same columns and choice lists. Their keys pass through
    // eventFilter, and their edits through CellChanged.
    for (QTableWidget* table : {ui->TblAutumn, ui->TblSpring}) {
        table->setColumnCount(ColCount);
        table->setHorizontalHeaderLabels(heads);
        table->setSelectionBehavior(QAbstractItemView::SelectItems);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        table->horizontalHeader()->setStretchLastSection(true);
        // The delegates are children of the table, so they go with it.
        table->setItemDelegateForColumn(ColDay, new ChoiceDelegate(days, table));
        table->setItemDelegateForColumn(ColWeek, new ChoiceDelegate({QStringLiteral("обе"), QStringLiteral("1"),
                                                                      QStringLiteral("2")},
                                                                     table));
        table->setItemDelegateForColumn(ColKind, new ChoiceDelegate(kinds, table));
        table->installEventFilter(this);
        connect(table, &QTableWidget::itemChanged, this, &TTimetableWindow::CellChanged);
    }
    // The week views are only written by ShowWeeks. A cell there can hold several lessons, one per
    // line, so rows grow to their contents.
    for (QTableWidget* weeks : {ui->TblAutumnWeeks, ui->TblSpringWeeks}) {
        weeks->setColumnCount(2);
        weeks->setHorizontalHeaderLabels({QStringLiteral("Учебная неделя 1"), QStringLiteral("Учебная неделя 2")});
        weeks->setEditTriggers(QAbstractItemView::NoEditTriggers);
        weeks->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        weeks->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        weeks->setWordWrap(true);
    }
    // The bells table has one row per pair, "1 пара" up to kPairCount.
    ui->TblBells->setColumnCount(1);
    ui->TblBells->setHorizontalHeaderLabels({QStringLiteral("Время")});
    ui->TblBells->setRowCount(kPairCount);
    QStringList pairs;
    for (int p = 1; p <= kPairCount; ++p)
        pairs << QStringLiteral("%1 пара").arg(p);
    ui->TblBells->setVerticalHeaderLabels(pairs);
    ui->TblBells->horizontalHeader()->setStretchLastSection(true);
    // The bells table is filtered too, but eventFilter lets only the clearing keys act on it.
    ui->TblBells->installEventFilter(this);
    connect(ui->TblBells, &QTableWidget::itemChanged, this, &TTimetableWindow::CellChanged);

    connect(ui->BtnAdd, &QPushButton::clicked, this, &TTimetableWindow::AddRow);
    connect(ui->BtnRemove, &QPushButton::clicked, this, &TTimetableWindow::RemoveRows);
    connect(ui->BtnPaste, &QPushButton::clicked, this, &TTimetableWindow::PasteClick);
    connect(ui->BtnImport, &QPushButton::clicked, this, &TTimetableWindow::ImportClick);
    connect(ui->BtnPrint, &QPushButton::clicked, this, &TTimetableWindow::PrintClick);
    connect(ui->BtnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(ui->BtnClose, &QPushButton::clicked, this, &QWidget::close);
    // The platform's Save shortcut saves anywhere in the window.
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, [this] { Save(); });
}

TTimetableWindow::~TTimetableWindow() = default;

QTableWidget* TTimetableWindow::Table(TDaySemester semester) const
{
    return semester == TDaySemester::Second ? ui->TblSpring : ui->TblAutumn;
}

QTableWidget* TTimetableWindow::WeeksTable(TDaySemester semester) const
{
    return semester == TDaySemester::Second ? ui->TblSpringWeeks : ui->TblAutumnWeeks;
}

QTableWidget* TTimetableWindow::BellsTable() const
{
    return ui->TblBells;
}

QTableWidget* TTimetableWindow::ShownTable() const
{
    return ui->TabSemesters->currentWidget() == ui->TabSpring ? ui->TblSpring : ui->TblAutumn;
}

void TTimetableWindow::ShowYear(int32_t startYear, const QString& dataDir, const TTeachingCalendar& calendar)
{
    // Shown already with the same year and folder: the tables and their edits stay. Otherwise a
    // hidden window loads at once, while a shown one with another year loads only if its changes
    // may be dropped; on cancel it stays on its year and is just raised.
    const bool same = isVisible() && startYear == startYear_ && dataDir == dataDir_;
    if (!same && (!isVisible() || MayDropChanges()))
        LoadYear(startYear, dataDir, calendar);
    show();
    raise();
    activateWindow();
    ShownTable()->setFocus();
}

void TTimetableWindow::LoadYear(int32_t startYear, const QString& dataDir, const TTeachingCalendar& calendar)
{
    startYear_ = startYear;
    dataDir_ = dataDir;
    calendar_ = calendar;
    // The path is only shown in the label; LoadTimetable finds the file itself.
    const QString file = platform::TimetableFilePath(dataDir, startYear);
    ui->LblYear->setText(QStringLiteral("Расписание %1 — %2").arg(Utf8(AcademicYearText(startYear)), file));
    setWindowTitle(QStringLiteral("Расписание %1").arg(Utf8(AcademicYearText(startYear))));
    const platform::TimetableLoad load = platform::LoadTimetable(dataDir, startYear);
    // A load without a timetable makes the window read-only: Save, the edit commands and Modified
    // check this flag.
    loadFailed_ = !load.Timetable.has_value();
    exceptions_.clear();
    if (loadFailed_) {
        // An empty timetable is filled so the tables show no old year's rows and the default
        // bells.
        Fill(EmptyTimetable(startYear));
        ui->LblError->setText(load.Error + QStringLiteral("\n") + QString::fromUtf8(kNotRead));
        ui->LblError->show();
        platform::ShowMessageBox(load.Error, platform::MessageKind::Error, platform::MessageButtons::Ok);
    } else {
        exceptions_ = load.Timetable->Exceptions;
        Fill(*load.Timetable);
        ui->LblError->hide();
    }
    // Every editing widget is disabled after a failed load; printing and closing stay possible.
    for (QWidget* w : std::initializer_list<QWidget*>{ui->TblAutumn, ui->TblSpring, ui->TblBells, ui->BtnAdd,
                                                      ui->BtnRemove, ui->BtnPaste, ui->BtnImport, ui->BtnSave})
        w->setEnabled(!loadFailed_);
    // The snapshot is what Modified compares with, so it is taken after the tables hold what was
    // loaded.
    TakeSnapshot();
}

void TTimetableWindow::Fill(const TTimetable& timetable)
{
    FillLessons(timetable.Lessons);
    // FillLessons sets and clears filling_ itself, so it is set again for the bells: CellChanged
    // ignores the items set here.
    filling_ = true;
    const TBellSchedule defaults = DefaultBellSchedule();
    for (int p = 0; p < kPairCount; ++p) {
        const TPairTime& time = timetable.Bells.Pairs[static_cast<size_t>(p)];
        // A pair at its default time stays blank: it follows the default.
        ui->TblBells->setItem(p, 0, new QTableWidgetItem(
                                        time == defaults.Pairs[static_cast<size_t>(p)] ? QString()
                                                                                       : Utf8(PairTimeCsvText(time))));
        // The tooltip names the default time a blank cell follows.
        ui->TblBells->item(p, 0)->setToolTip(QStringLiteral("По умолчанию ") +
                                             Utf8(PairTimeCsvText(defaults.Pairs[static_cast<size_t>(p)])));
    }
    filling_ = false;
}

void TTimetableWindow::FillLessons(const std::vector<TLesson>& lessons)
{
    filling_ = true;
    // Each semester's table is rebuilt from the lessons of that semester, in the order they come.
    for (TDaySemester semester : {TDaySemester::First, TDaySemester::Second}) {
        QTableWidget* table = Table(semester);
        table->setRowCount(0);
        for (const TLesson& lesson : lessons)
            if (lesson.Semester == semester) {
                table->setRowCount(table->rowCount() + 1);
                SetRow(table, table->rowCount() - 1, lesson);
            }
        table->resizeColumnsToContents();
    }
    filling_ = false;
    // The week views are rebuilt once both tables are full, with filling_ cleared.
    ShowWeeks(TDaySemester::First);
    ShowWeeks(TDaySemester::Second);
}

void TTimetableWindow::SetRow(QTableWidget* table, int row, const TLesson& lesson)
{
    // The array is indexed by column, so its order must match kHeads and the Col constants.
    const QString texts[ColCount] = {
        QString::fromUtf8(NameOf(lesson.Day)),
        QString::number(lesson.Pair),
        Utf8(StudyWeeksText(lesson.Weeks)),
        Utf8(WeekRangeText(lesson.FirstWeek, lesson.LastWeek)),
        Utf8(lesson.Subject),
        Utf8(lesson.Kind),
        Utf8(lesson.Groups),
        Utf8(lesson.Room),
        lesson.Time ? Utf8(PairTimeCsvText(*lesson.Time)) : QString(),
    };
    for (int c = 0; c < ColCount; ++c)
        table->setItem(row, c, new QTableWidgetItem(texts[c]));
}

void TTimetableWindow::CheckCell(QTableWidgetItem* item)
{
    QString problem;
    // A bells cell may be blank, meaning the default, or a time. In a lesson table a blank row is
    // not tinted, so an emptied row shows no errors.
    if (item->tableWidget() == ui->TblBells)
        problem = item->text().trimmed().isEmpty() || ParsePairTime(Std(item->text()))
                      ? QString()
                      : QStringLiteral("время — например 08:30-10:00");
    else if (!RowBlank(item->tableWidget(), item->row()))
        problem = CellProblem(item->column(), item->text());
    // An empty QVariant drops the tint back to the table's own background.
    item->setData(Qt::BackgroundRole, problem.isEmpty() ? QVariant() : QVariant(kBadCell));
    item->setToolTip(problem);
}

void TTimetableWindow::CellChanged(QTableWidgetItem* item)
{
    if (filling_)
        return;
    filling_ = true;  // the tint and the tooltip change the item again
    CheckCell(item);
    filling_ = false;
    // A lesson edit changes only its semester's view. A bells edit changes the pair times in the
    // headers of both views.
    if (item->tableWidget() == ui->TblAutumn)
        ShowWeeks(TDaySemester::First);
    else if (item->tableWidget() == ui->TblSpring)
        ShowWeeks(TDaySemester::Second);
    else
        for (TDaySemester semester : {TDaySemester::First, TDaySemester::Second})
            ShowWeeks(semester);  // the pairs' times
}

void TTimetableWindow::ShowWeeks(TDaySemester semester)
{
    // The rows that hold values, each in its day and pair, in one column per
    // study week; a row of both study weeks stands in both.
    const QTableWidget* table = Table(semester);
    // The key is (day number, pair), so the map orders the view's rows Monday first, then by pair.
    // The value is the texts of study week 1 and study week 2.
    std::map<std::pair<int32_t, int32_t>, QStringList[2]> cells;
    // A bells cell that is blank or not yet a time shows its pair at the default time.
    TBellSchedule bells = DefaultBellSchedule();
    for (int p = 0; p < kPairCount; ++p)
        if (const auto time = ParsePairTime(Std(CellText(ui->TblBells, p, 0))))
            bells.Pairs[static_cast<size_t>(p)] = *time;
    for (int r = 0; r < table->rowCount(); ++r) {
        const auto day = ParseWeekDayName(Std(CellText(table, r, ColDay)));
        const auto pair = ParsePair(Std(CellText(table, r, ColPair)));
        const auto weeks = ParseStudyWeeks(Std(CellText(table, r, ColWeek)));
        // A row without a valid day, pair or study week stays in the table but has no place in the
        // view.
        if (!day || !pair || !weeks)
            continue;
        QStringList parts;
        for (int c : {ColKind, ColSubject})
            if (!CellText(table, r, c).trimmed().isEmpty())
                parts << CellText(table, r, c).trimmed();
        if (!CellText(table, r, ColGroups).trimmed().isEmpty())
            parts << QStringLiteral("гр. ") + CellText(table, r, ColGroups).trimmed();
        if (!CellText(table, r, ColRoom).trimmed().isEmpty())
            parts << QStringLiteral("ауд. ") + CellText(table, r, ColRoom).trimmed();
        QString text = parts.join(QStringLiteral(", "));
        if (!CellText(table, r, ColWeeks).trimmed().isEmpty())
            text += QStringLiteral(" (недели %1)").arg(CellText(table, r, ColWeeks).trimmed());
        if (const auto time = ParsePairTime(Std(CellText(table, r, ColTime))))
            text += QStringLiteral(" [%1]").arg(Utf8(PairTimeText(*time)));
        // Monday .. Saturday number in their order.
        auto& slot = cells[{Number(*day), *pair}];
        // TStudyWeeks::First goes to column 0 only, Second to column 1 only, and both to both
        // columns.
        if (*weeks != TStudyWeeks::Second)
            slot[0] << text;
        if (*weeks != TStudyWeeks::First)
            slot[1] << text;
    }
    QTableWidget* view = WeeksTable(semester);
    // One view row per (day, pair) slot in use, however many lessons share it.
    view->setRowCount(static_cast<int>(cells.size()));
    int row = 0;
    for (const auto& [key, texts] : cells) {
        const WeekDay day{key.first};
        // The header names the day and pair, then the pair's time on a second line. The pair is
        // counted from 1, so key.second - 1 indexes the bells.
        view->setVerticalHeaderItem(row, new QTableWidgetItem(
                                             QStringLiteral("%1, %2 пара\n%3")
                                                 .arg(QString::fromUtf8(NameOf(day)))
                                                 .arg(key.second)
                                                 .arg(Utf8(PairTimeText(bells.Pairs[static_cast<size_t>(key.second - 1)])))));
        for (int w = 0; w < 2; ++w)
            view->setItem(row, w, new QTableWidgetItem(texts[w].join(QLatin1Char('\n'))));
        ++row;
    }
}

TTimetableWindow::TableRead TTimetableWindow::Read() const
{
    TableRead read;
    TTimetable timetable = EmptyTimetable(startYear_);
    timetable.Exceptions = exceptions_;
    for (TDaySemester semester : {TDaySemester::First, TDaySemester::Second}) {
        QTableWidget* table = Table(semester);
        for (int r = 0; r < table->rowCount(); ++r) {
            // Blank rows are skipped, so they are never saved.
            if (RowBlank(table, r))
                continue;
            // The first refused cell stops the read: the error and its table, row and column are
            // returned, and Timetable stays unset.
            for (int c = 0; c < ColCount; ++c)
                if (const QString problem = CellProblem(c, CellText(table, r, c)); !problem.isEmpty()) {
                    read.Error = QStringLiteral("%1, строка %2, «%3»: %4")
                                     .arg(SemesterTitle(semester))
                                     .arg(r + 1)
                                     .arg(QString::fromUtf8(kHeads[c]), problem);
                    read.Table = table;
                    read.Row = r;
                    read.Column = c;
                    return read;
                }
            TLesson lesson;
            lesson.Semester = semester;
            // Every column passed CellProblem above, so each parse here succeeds.
            lesson.Day = *ParseWeekDayName(Std(CellText(table, r, ColDay)));
            lesson.Pair = *ParsePair(Std(CellText(table, r, ColPair)));
            lesson.Weeks = *ParseStudyWeeks(Std(CellText(table, r, ColWeek)));
            const auto range = *ParseWeekRange(Std(CellText(table, r, ColWeeks)));
            lesson.FirstWeek = range.first;
            lesson.LastWeek = range.second;
            lesson.Subject = Std(CellText(table, r, ColSubject).trimmed());
            lesson.Kind = Std(CellText(table, r, ColKind).trimmed());
            lesson.Groups = Std(CellText(table, r, ColGroups).trimmed());
            lesson.Room = Std(CellText(table, r, ColRoom).trimmed());
            // A blank time leaves Time unset, so the lesson follows the bells.
            if (!CellText(table, r, ColTime).trimmed().isEmpty())
                lesson.Time = ParsePairTime(Std(CellText(table, r, ColTime)));
            timetable.Lessons.push_back(std::move(lesson));
        }
    }
    // A blank bells cell keeps EmptyTimetable's time for the pair. Fill shows a default time
    // blank, so a reload and save round-trip it.
    for (int p = 0; p < kPairCount; ++p) {
        const QString text = CellText(ui->TblBells, p, 0);
        if (text.trimmed().isEmpty())
            continue;
        const auto time = ParsePairTime(Std(text));
        if (!time) {
            read.Error = QStringLiteral("Звонки, %1 пара: время — например 08:30-10:00").arg(p + 1);
            read.Table = ui->TblBells;
            read.Row = p;
            read.Column = 0;
            return read;
        }
        timetable.Bells.Pairs[static_cast<size_t>(p)] = *time;
    }
    read.Timetable = std::move(timetable);
    return read;
}

QStringList TTimetableWindow::Snapshot() const
{
    QStringList texts;
    // Every cell text of the lesson tables (blank rows left out) and of the bells, flattened in
    // table order.
    for (const QTableWidget* table : {ui->TblAutumn, ui->TblSpring, ui->TblBells}) {
        for (int r = 0; r < table->rowCount(); ++r) {
            // A blank row is no change: it is left out when saved.
            if (table != ui->TblBells && RowBlank(table, r))
                continue;
            for (int c = 0; c < table->columnCount(); ++c)
                texts << CellText(table, r, c);
        }
        // A marker entry after each table, so the same texts split differently between the tables
        // still compare unequal.
        texts << QStringLiteral("\x1e");  // the tables apart
    }
    return texts;
}

void TTimetableWindow::TakeSnapshot()
{
    saved_ = Snapshot();
}

bool TTimetableWindow::Modified() const
{
    // A window that failed to load is never modified, so closing it never asks.
    return !loadFailed_ && Snapshot() != saved_;
}

bool TTimetableWindow::Save()
{
    if (loadFailed_)
        return false;
    const TableRead read = Read();
    if (!read.Timetable) {
        // The tab of the refused cell is shown and the cell made current, so the user sees what
        // the message names.
        ui->TabSemesters->setCurrentWidget(read.Table == ui->TblBells  ? ui->TabBells
                                           : read.Table == ui->TblSpring ? ui->TabSpring
                                                                         : ui->TabAutumn);
        read.Table->setCurrentCell(read.Row, read.Column);
        platform::ShowMessageBox(QString::fromUtf8(kSaveFailed) + read.Error, platform::MessageKind::Error,
                                 platform::MessageButtons::Ok);
        return false;
    }
    // Only a read without errors is written.
    const platform::TimetableSave saved = platform::SaveTimetable(dataDir_, *read.Timetable);
    if (!saved.Ok) {
        platform::ShowMessageBox(QString::fromUtf8(kSaveFailed) + saved.Error, platform::MessageKind::Error,
                                 platform::MessageButtons::Ok);
        return false;
    }
    // The saved rows without their blank ones, as they read back.
    const int autumnRow = ui->TblAutumn->currentRow();
    const int springRow = ui->TblSpring->currentRow();
    Fill(*read.Timetable);
    ui->TblAutumn->setCurrentCell(std::min(autumnRow, ui->TblAutumn->rowCount() - 1), 0);
    ui->TblSpring->setCurrentCell(std::min(springRow, ui->TblSpring->rowCount() - 1), 0);
    TakeSnapshot();
    // Saved passes the academic year whose file was written.
    emit Saved(startYear_);
    return true;
}

void TTimetableWindow::AddRow()
{
    if (loadFailed_)
        return;
    QTableWidget* table = ShownTable();
    const int current = table->currentRow();
    // The new row goes after the current one, or at the end when there is none.
    const int row = current < 0 ? table->rowCount() : current + 1;
    // A new row continues the day of the row it follows, a pair later.
    TLesson lesson;
    lesson.Semester = table == ui->TblSpring ? TDaySemester::Second : TDaySemester::First;
    if (current >= 0) {
        if (const auto day = ParseWeekDayName(Std(CellText(table, current, ColDay))))
            lesson.Day = *day;
        if (const auto pair = ParsePair(Std(CellText(table, current, ColPair))))
            lesson.Pair = std::min(*pair + 1, kPairCount);
    }
    // filling_ keeps the new row unchecked, so its empty subject is not tinted until the user
    // edits it.
    filling_ = true;
    table->insertRow(row);
    SetRow(table, row, lesson);
    filling_ = false;
    table->setCurrentCell(row, ColSubject);
    table->setFocus();
    ShowWeeks(lesson.Semester);
}

void TTimetableWindow::RemoveRows()
{
    if (loadFailed_)
        return;
    QTableWidget* table = ShownTable();
    // The set drops the duplicate rows of several selected cells in one row.
    std::set<int> rows;
    for (const QTableWidgetItem* item : table->selectedItems())
        rows.insert(item->row());
    // With nothing selected, the current row is removed.
    if (rows.empty() && table->currentRow() >= 0)
        rows.insert(table->currentRow());
    // Rows are removed from the last one up, so the rows still to remove keep their indices.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        table->removeRow(*it);
    ShowWeeks(table == ui->TblSpring ? TDaySemester::Second : TDaySemester::First);
}

void TTimetableWindow::ClearCells()
{
    // Only the table with the focus is cleared. Each setText goes through CellChanged, which
    // checks the cell and refreshes the week views; a cleared bells cell returns to the default
    // time.
    QTableWidget* table = qobject_cast<QTableWidget*>(focusWidget());
    if (!table || loadFailed_)
        return;
    for (QTableWidgetItem* item : table->selectedItems())
        item->setText(QString());
}

void TTimetableWindow::PasteClick()
{
    PasteText(QApplication::clipboard()->text());
}

void TTimetableWindow::PasteText(const QString& text)
{
    if (loadFailed_)
        return;
    // The clipboard text is split into lines, with the CR of CRLF line ends stripped and the
    // trailing blank lines dropped.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return;

    // A header line maps the columns by name.
    std::vector<int> columns;
    bool header = true;
    // The first line is a header only if every tab-separated word in it is a known head; one
    // unknown word makes it data.
    for (const QString& word : lines.first().split(QLatin1Char('\t'))) {
        const auto column = HeadColumn(word);
        if (!column) {
            header = false;
            break;
        }
        columns.push_back(*column);
    }
    QTableWidget* shown = ShownTable();
    filling_ = true;
    std::vector<QTableWidgetItem*> changed;
    if (header) {
        lines.removeFirst();
        // With a header, each non-blank line becomes a new row at the end of a table.
        for (const QString& line : lines) {
            if (line.trimmed().isEmpty())
                continue;
            const QStringList fields = line.split(QLatin1Char('\t'));
            // A "семестр" field names the table for its line. A line without one, or with a name
            // ParseSemesterName does not take, goes to the shown table.
            QTableWidget* table = shown;
            for (size_t i = 0; i < columns.size() && i < static_cast<size_t>(fields.size()); ++i)
                if (columns[i] == -2)
                    if (const auto semester = ParseSemesterName(Std(fields[static_cast<qsizetype>(i)])))
                        table = Table(*semester);
            const int row = table->rowCount();
            table->insertRow(row);
            // Each new row starts with empty cells and "обе" as its study week; the fields of head
            // columns then replace them, and the semester column (-2) is skipped.
            for (int c = 0; c < ColCount; ++c)
                table->setItem(row, c, new QTableWidgetItem(c == ColWeek ? QStringLiteral("обе") : QString()));
            // Fields beyond the header's words are dropped; a short line leaves the rest of its
            // row at the defaults.
            for (size_t i = 0; i < columns.size() && i < static_cast<size_t>(fields.size()); ++i)
                if (columns[i] >= 0) {
                    table->item(row, columns[i])->setText(fields[static_cast<qsizetype>(i)].trimmed());
                    changed.push_back(table->item(row, columns[i]));
                }
        }
    } else {
        // As a spreadsheet pastes: from the current cell on, over the cells.
        const int top = std::max(0, shown->currentRow());
        const int left = std::max(0, shown->currentColumn());
        for (int i = 0; i < lines.size(); ++i) {
            const int row = top + i;
            if (row >= shown->rowCount()) {
                shown->insertRow(row);
                for (int c = 0; c < ColCount; ++c)
                    shown->setItem(row, c, new QTableWidgetItem());
            }
            const QStringList fields = lines[i].split(QLatin1Char('\t'));
            for (int f = 0; f < fields.size() && left + f < ColCount; ++f) {
                if (!shown->item(row, left + f))
                    shown->setItem(row, left + f, new QTableWidgetItem());
                shown->item(row, left + f)->setText(fields[f].trimmed());
                changed.push_back(shown->item(row, left + f));
            }
        }
    }
    // The changed cells are checked while filling_ is still set, so nothing else runs per item;
    // the week views are rebuilt once at the end.
    for (QTableWidgetItem* item : changed)
        CheckCell(item);
    filling_ = false;
    ShowWeeks(TDaySemester::First);
    ShowWeeks(TDaySemester::Second);
}

void TTimetableWindow::ImportClick()
{
    if (loadFailed_)
        return;
    // nullopt when the dialog is cancelled.
    const std::optional<QString> path = platform::Dialogs().OpenFileName(this, QString::fromUtf8(kImportFilter));
    if (!path)
        return;
    const platform::LessonsLoad load = platform::ReadLessonsFile(*path);
    if (!load.Lessons) {
        platform::ShowMessageBox(QString::fromUtf8(kImportFailed) + load.Error, platform::MessageKind::Error,
                                 platform::MessageButtons::Ok);
        return;
    }
    // The spring count is the total less the autumn lessons.
    const auto count = static_cast<int64_t>(load.Lessons->size());
    const auto autumn = std::count_if(load.Lessons->begin(), load.Lessons->end(),
                                      [](const TLesson& l) { return l.Semester == TDaySemester::First; });
    const QString question =
        QString::fromUtf8(kImportQuestion)
            .arg(*path, Utf8(CountText(count, "занятие", "занятия", "занятий")))
            .arg(autumn)
            .arg(count - autumn)
            .arg(Utf8(AcademicYearText(startYear_)));
    // No is the default answer, so Enter keeps the timetable as it is.
    if (platform::ShowMessageBox(question, platform::MessageKind::Confirmation,
                                 platform::MessageButtons::YesNo,
                                 platform::MessageResult::No) != platform::MessageResult::Yes)
        return;
    // Both semesters' lessons are replaced while the bells stay. Save then writes them, or shows
    // the first refused cell and leaves them unsaved in the tables.
    FillLessons(*load.Lessons);
    Save();
}

void TTimetableWindow::PrintClick()
{
    // The tables are printed as they stand, unsaved edits included; a refused cell stops the print
    // with its error.
    const TableRead read = Read();
    if (!read.Timetable) {
        platform::ShowMessageBox(read.Error, platform::MessageKind::Error, platform::MessageButtons::Ok);
        return;
    }
    // One page per semester that has lessons; with none there is nothing to print.
    const std::vector<TDaySemester> semesters = timetable_page::SemestersWithLessons(*read.Timetable);
    if (semesters.empty()) {
        platform::ShowMessageBox(QString::fromUtf8(kNothingToPrint), platform::MessageKind::Information,
                                 platform::MessageButtons::Ok);
        return;
    }
    // The wall planner's printer: A4 landscape, as the office door's page is.
    QPrinter& printer = PlannerPrinter();
    printer.setDocName(windowTitle());
    if (!platform::Dialogs().Print(printer, this))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        platform::ShowFailure(QStringLiteral("Печать не начинается"));
        return;
    }
    // The page rectangle spans the printer's full width and height in its own units.
    const QRectF page(QPointF(0, 0), QSizeF(printer.width(), printer.height()));
    for (size_t i = 0; i < semesters.size(); ++i) {
        // Each semester after the first starts a new page.
        if (i > 0)
            printer.newPage();
        timetable_page::DrawTimetablePage(painter, page, *read.Timetable, semesters[i], calendar_);
    }
    painter.end();
}

bool TTimetableWindow::MayDropChanges()
{
    if (!Modified())
        return true;
    // The answers by index: 0 saves, 1 drops, and 2 or Esc keeps the changes. Enter gives 0.
    const QStringList buttons = {QString::fromUtf8(kSaveAnswer), QString::fromUtf8(kDiscardAnswer),
                                 QString::fromUtf8(kCancelAnswer)};
    // Enter saves; Esc keeps the window open with its changes.
    const int choice = platform::ShowChoiceBox(QString::fromUtf8(kChangedQuestion),
                                               platform::MessageKind::Confirmation, buttons, 0);
    // A failed save returns false, so the window stays open with the changes.
    if (choice == 0)
        return Save();
    return choice == 1;
}

void TTimetableWindow::closeEvent(QCloseEvent* event)
{
    // The button, Esc, the title bar and Alt+F4 all come here.
    if (!MayDropChanges()) {
        event->ignore();
        return;
    }
    // What was dropped is read again the next time the window opens.
    if (Modified())
        LoadYear(startYear_, dataDir_, calendar_);
    event->accept();
}

void TTimetableWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TTimetableWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the filtered tables are taken; returning true keeps the table from
    // handling the key itself.
    auto* table = qobject_cast<QTableWidget*>(watched);
    if (table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool bells = table == ui->TblBells;
        // Paste, Insert and Ctrl+Delete act on the lesson tables only; Delete and Backspace clear
        // the selected cells in any table, the bells included.
        if (key->matches(QKeySequence::Paste) && !bells) {
            PasteClick();
            return true;
        }
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier && !bells) {
            AddRow();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier && !bells) {
            RemoveRows();
            return true;
        }
        if ((key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) &&
            key->modifiers() == Qt::NoModifier) {
            ClearCells();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
