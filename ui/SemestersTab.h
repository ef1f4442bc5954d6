// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SemestersTab: the tab "Семестры" of the main window, TSemestersTab: the
// controls of the two semesters, taken over into Sem1 and Sem2, and the
// settings file IniFileName that keeps them between runs.
//
// It tells the main window through signals what concerns other tabs: a
// settings file that could not be loaded (the tab is to be shown) and a
// successful save (the grid is to be numbered by the new semesters).
//
// The setting "Праздники: РФ / нет" (CmbBoxHolidays) is kept apart from the
// semesters: in the program's own preferences file (platform/Preferences),
// stored as soon as it is chosen, since godnik.ini's lines are read by other
// copies of the program.
//
// The widgets are made on the tab's first showing, or when the main window
// asks for them at once.  Until then the tab keeps what loading put into its
// controls as plain values (the semesters reach Sem1 and Sem2 from them), and
// the controls are filled from those values when they are made.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSnapshot.h"
#include "ui/FormContent.h"
#include "model/MainData.h"

namespace Ui {
class TSemestersTab;
}

class TSemestersTab : public TFormWithContent {
    Q_OBJECT
public:
    explicit TSemestersTab(QWidget* parent = nullptr);
    ~TSemestersTab() override;

    // The program state the tab shows and changes; the main window sets it
    // right after making the tab, before the tab is used.
    void SetProgramState(TProgramState& state) { state_ = &state; }

    // Takes the controls over into Sem1 and Sem2; false when an edit does
    // not convert (it has shown its message), which leaves that record zero.
    bool ReadSemesters();
    void LoadSemesters();
    void AddSemester(std::vector<std::string>& lines, TSemester sem);
    void SpdButSaveIniClick();
    // Shows the stored holiday setting, without storing it again.
    void LoadHolidayMarking();
    // Stores the chosen holiday setting and tells the other tabs.
    void CmbBoxHolidaysChange();

    // True when the controls hold values other than those last loaded from
    // or saved into the settings file.
    bool HasUnsavedChanges() const;
    // Before the tab is left or the program closed: changed values ask to be
    // saved, dropped (the controls show the file's values again) or kept on
    // screen; true when the caller may go on.
    bool ConfirmLeaving();

signals:
    // The settings file could not be loaded; the warning follows at once.
    void LoadFailed();
    // The semesters were saved and taken over; the message follows at once.
    void Saved();
    // Unsaved values were dropped and the file's values taken over again:
    // the grid is to be numbered by them.
    void Restored();
    // The holiday setting was changed and stored: the days are to be redrawn.
    void HolidayMarkingChanged();

protected:
    void BuildContent() override;

public:
    // What one semester's controls hold: the texts of its two edits and the
    // item indexes of its two lists (-1: no item chosen).
    struct Fields {
        QString DayText;
        QString MonthText;
        int32_t WeeksItem = -1;
        int32_t FirstWeekItem = -1;
    };

private:
    TProgramState* state_ = nullptr;
    std::unique_ptr<Ui::TSemestersTab> ui;
    // The controls' values as loading left them; the controls themselves
    // once they are made.
    Fields fields_[2];
    // Puts fields_ into the controls.
    void ShowFields();
    // What the controls of semester `index` (0 or 1) hold now.
    Fields ShownFields(int index) const;
    // What the settings file held when it was last loaded; nothing when it
    // could not be read.  A save compares it with the file, so that one
    // copy of the program does not silently replace another one's settings.
    std::optional<platform::FileSnapshot> snapshot_;
    // The file changed since it was loaded: asks the user; true when the
    // save goes on and overwrites it.
    bool ConfirmReplacingChange(const QString& fileName);
};
