// SPDX-License-Identifier: GPL-3.0-or-later
// What a user waits for, in a real window: from an input event (XTest) to
// the first pixels the program draws in answer (XDamage), side by side with
// a reference measured in the same run.
//
//   latency_bench GODNIK BARE_WINDOW [ROUNDS] [--writer-reference PROGRAM CELLS]
//
// Needs an X display without a window manager (run it under xvfb-run -a
// -s "-screen 0 1280x1024x24 -dpi 96").  Each round starts the calendar and
// the bare window (bench/bare_window) in turns, and then on the calendar:
//   year change         Up or Down in the year field (focus put there by a
//                       click), to the first damage of the main window;
//   grid cell (ref.)    Left or Right in the grid (focus put there by a click
//                       on a day cell), the same;
//   workbook export     a click on the export button of the output tab, to
//                       the moment the new .xlsx file is in the documents
//                       folder (inotify); with --writer-reference, PROGRAM
//                       (bench/xlsx_reference) writing CELLS (the cell list
//                       xlsx_bench --keep leaves) from fork to exit, in turns
//                       with the export;
//   menu windows        Enter on a command of the grid's context menu, to
//                       the first damage of the window it opens:
//                       "Заметки года…", the day's note ("Открыть
//                       заметку"), "Учебные дни семестра…" and "Занятия
//                       семестра…", in this order, each the first opening
//                       of the run and a reopening; and a key typed as soon
//                       as the window has drawn (Down in the notes' filter,
//                       which moves through the list, Up in the note, Tab
//                       in the tables: keys that start no animation), to
//                       the window's last damage before it is quiet for
//                       30 ms, so that drawing left of the opening (the
//                       filter's clear button) does not pass for the answer;
//   timetable window    a click on the timetable button of the output tab,
//                       to the first damage of "Расписание", the first
//                       opening and a reopening, and a key (Tab) after it,
//                       the same;
//   start-up            fork to the MapNotify of the first top-level window,
//                       against the bare window;
//   idle                processor time per second of a program left alone
//                       (from /proc/PID/task/*/schedstat), against the bare
//                       window.
// The year and grid actions alternate direction and run in pairs whose order
// swaps, so that drift weighs on both alike.  It prints medians and ranges.
//
// The calendar runs from a copy in a temporary folder, with 365 notes of
// 4 KiB (Windows-1251) for the current year in its NOTEs folder, and with a
// temporary HOME whose desktop names a spreadsheet application of the
// benchmark's own (mimeapps.list and a desktop entry), so that the real
// xdg-mime answers, and an xdg-open of its own first on PATH that opens
// nothing.
//
// Where the controls are: the main window (ui/Main.ui) keeps its controls'
// places from its top left corner and widens the grid with the window, as
// wide as the tabs' captions need.  So points are taken from the form,
// relative to the window's origin, unscaled.  The year field is at (16, 24)
// 73x21; the tab control at (8, 56), its tabs along its top edge; the grid
// at (8, 46) in a page, 192 high and at least 289 wide, so the window's
// middle column at the grid's middle height is a day cell whatever the
// height of the tab bar.  The output tab is reached with the wheel over the
// tab bar (three steps from the first tab).  The page's origin is read from
// the damage of a year change, which redraws the whole grid: the damaged
// rectangle of the grid's height and width is the grid; when the whole
// window is redrawn instead, it is taken below a tab bar of 23 pixels.  The export button is at
// (16, 216) 25x25 in the page, the timetable button at (269, 280) 25x25.
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchFiles.h"
#include "XcbWindows.h"

namespace {

using Clock = std::chrono::steady_clock;
using xwin::Median;

double MsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// ---------------------------------------------------------------- files

bool IsFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Cyrillic UTF-8 text in Windows-1251, the notes' encoding.
std::string ToCp1251(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        const unsigned cp = ((b & 0x1f) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3f);
        i += 2;
        if (cp >= 0x410 && cp <= 0x44f)
            out += static_cast<char>(0xc0 + (cp - 0x410));
        else if (cp == 0x401)
            out += static_cast<char>(0xa8);
        else if (cp == 0x451)
            out += static_cast<char>(0xb8);
        else
            out += '?';
    }
    return out;
}

bool LeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// One note of 4 KiB for every day of `year`.
bool WriteNotes(const std::string& folder, int year)
{
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const std::string line = ToCp1251("Лекция по теории вероятностей, ауд. 305, группа ЁЖ-21; подготовить задачи.\r\n");
    for (int m = 1; m <= 12; ++m) {
        const int n = days[m - 1] + (m == 2 && LeapYear(year));
        for (int d = 1; d <= n; ++d) {
            std::string text = ToCp1251("Заметка на " + std::to_string(d) + "." + std::to_string(m) + "\r\n");
            while (text.size() < 4096)
                text += line;
            text.resize(4096);
            if (!WriteFile(folder + "/" + std::to_string(year) + "-" + std::to_string(m) + "-" + std::to_string(d) +
                               ".txt",
                           text))
                return false;
        }
    }
    return true;
}

// The processor time of all threads of `pid` so far, in milliseconds.
double ProcessorMs(pid_t pid)
{
    double ns = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = ::opendir(tasks.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
            double run = 0;
            if (in >> run)
                ns += run;
        }
        ::closedir(dir);
    }
    return ns / 1e6;
}

// ---------------------------------------------------------------- the X side

struct Rect {
    int X = 0, Y = 0, W = 0, H = 0;
};

class Display {
public:
    bool Open()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) {
            std::fprintf(stderr, "latency_bench: no X display\n");
            return false;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(c_, &xcb_test_id);
        const std::optional<uint8_t> damage = xwin::DamageNotifyEvent(c_);
        if (!damage || !test || !test->present) {
            std::fprintf(stderr, "latency_bench: the X server lacks DAMAGE or XTEST\n");
            return false;
        }
        damageEvent_ = *damage;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        pidAtom_ = xwin::Atom(c_, "_NET_WM_PID");
        LoadKeys();
        xcb_flush(c_);
        return true;
    }
    ~Display()
    {
        if (c_)
            xcb_disconnect(c_);
    }

    // What happened since the last call; `handle` sees each event.
    struct Seen {
        bool Damage = false;                 // on a watched window
        std::optional<xcb_window_t> Mapped;  // a top-level window of the watched process
        bool Override = false;               // ... an override-redirect one (a menu)
        std::vector<Rect> Rects;             // the damaged rectangles
    };

    // Waits up to `timeoutMs` for an event and reports it; also wakes for
    // `extraFd` (inotify), telling it in `extraReady`.
    Seen Next(double timeoutMs, int extraFd = -1, bool* extraReady = nullptr)
    {
        Seen seen;
        xcb_generic_event_t* e = xcb_poll_for_event(c_);
        if (!e) {
            pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {extraFd, POLLIN, 0}};
            const int n = ::poll(fds, extraFd >= 0 ? 2 : 1, static_cast<int>(std::max(0.0, timeoutMs)));
            if (n > 0 && extraFd >= 0 && (fds[1].revents & POLLIN) && extraReady)
                *extraReady = true;
            e = xcb_poll_for_event(c_);
            if (!e)
                return seen;
        }
        Handle(e, seen);
        std::free(e);
        return seen;
    }

    // The process whose windows' mapping is reported.
    void WatchProcess(pid_t pid)
    {
        pid_ = pid;
        Drain();
    }
    // Reads every pending event.
    void Drain()
    {
        xcb_flush(c_);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            Seen ignored;
            Handle(e, ignored);
            std::free(e);
        }
    }
    // Damage of windows other than `window` (0: any window) does not count
    // from now on.
    void OnlyFrom(xcb_window_t window) { only_ = window; }
    bool Counts(xcb_window_t window) const { return !only_ || only_ == window; }

    Rect Geometry(xcb_window_t window)
    {
        Rect r;
        if (auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr)) {
            r.W = g->width, r.H = g->height;
            std::free(g);
        }
        if (auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0),
                                                      nullptr)) {
            r.X = t->dst_x, r.Y = t->dst_y;
            std::free(t);
        }
        return r;
    }

    void Move(int x, int y)
    {
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
    }
    void Button(uint8_t button)
    {
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // Gives `window` the keyboard, as a window manager would on a click:
    // without one, the window started last keeps the X focus, and once it
    // is gone the calendar would not know it is active.
    void Focus(xcb_window_t window)
    {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(c_);
    }
    void Click(int x, int y, uint8_t button = 1)
    {
        Move(x, y);
        Button(button);
    }
    // Presses and releases the key of an X keysym.
    void Key(uint32_t keysym)
    {
        const uint8_t code = keys_.count(keysym) ? keys_[keysym] : 0;
        xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    bool HasKeys(std::initializer_list<uint32_t> syms) const
    {
        return std::all_of(syms.begin(), syms.end(), [&](uint32_t s) { return keys_.count(s) != 0; });
    }
    // Sends the input queued; the time it left is the start of a measurement.
    Clock::time_point Send()
    {
        const auto t = Clock::now();
        xcb_flush(c_);
        return t;
    }

private:
    void Handle(const xcb_generic_event_t* e, Seen& seen)
    {
        const uint8_t type = e->response_type & 0x7f;
        if (type == damageEvent_) {
            const auto* d = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
            if (watched_.count(d->drawable) && Counts(d->drawable)) {
                seen.Damage = true;
                seen.Rects.push_back({d->area.x, d->area.y, d->area.width, d->area.height});
            }
        } else if (type == XCB_CREATE_NOTIFY) {
            // Watched from its creation, before the program can draw in it.
            const auto* cn = reinterpret_cast<const xcb_create_notify_event_t*>(e);
            if (cn->parent == root_ && !cn->override_redirect)
                Watch(cn->window);
        } else if (type == XCB_DESTROY_NOTIFY) {
            watched_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(e);
            if (pid_ && xwin::WindowPid(c_, map->window, pidAtom_) == static_cast<uint32_t>(pid_)) {
                seen.Mapped = map->window;
                seen.Override = map->override_redirect;
            }
        }
    }

    void Watch(xcb_window_t window)
    {
        if (watched_.count(window))
            return;
        const xcb_damage_damage_t damage = xcb_generate_id(c_);
        xcb_damage_create(c_, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        watched_[window] = damage;
        xcb_flush(c_);
    }

    void LoadKeys()
    {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const uint8_t first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, first, count), nullptr);
        if (!reply)
            return;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < reply->keysyms_per_keycode; ++i) {
                const xcb_keysym_t s = syms[k * reply->keysyms_per_keycode + i];
                if (s && !keys_.count(s))
                    keys_[s] = static_cast<uint8_t>(first + k);
            }
        std::free(reply);
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = 0;
    uint8_t damageEvent_ = 0;
    pid_t pid_ = 0;
    xcb_window_t only_ = 0;
    std::map<xcb_window_t, xcb_damage_damage_t> watched_;
    std::map<uint32_t, uint8_t> keys_;
};

constexpr uint32_t kUp = 0xff52, kDown = 0xff54, kLeft = 0xff51, kRight = 0xff53, kReturn = 0xff0d,
                   kEscape = 0xff1b, kTab = 0xff09;
// The quiet after a key that ends its answer: longer than a frame, shorter
// than a text cursor's blink.
constexpr double kKeyQuietMs = 30;

// ---------------------------------------------------------------- the programs

struct Program {
    pid_t Pid = 0;
    xcb_window_t Window = 0;
    Rect Frame;
};

// Starts `path` with `env` and waits up to 20 s for its window; the time
// from fork to the map goes to `mapMs`.
std::optional<Program> Start(Display& x, const std::string& path, const std::vector<std::string>& env,
                             double& mapMs)
{
    x.Drain();
    const auto start = Clock::now();
    const pid_t pid = xwin::StartQuietly({path}, env);
    x.WatchProcess(pid);
    while (MsSince(start) < 20000) {
        const Display::Seen s = x.Next(50);
        if (s.Mapped && !s.Override) {
            mapMs = MsSince(start);
            Program p{pid, *s.Mapped, {}};
            x.OnlyFrom(p.Window);
            p.Frame = x.Geometry(p.Window);
            return p;
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return std::nullopt;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
}

void Stop(Program& p)
{
    if (p.Pid > 0) {
        kill(p.Pid, SIGTERM);
        waitpid(p.Pid, nullptr, 0);
    }
    p.Pid = 0;
}

// Waits until the watched window has drawn nothing for `quietMs` (at most
// `maxMs`); the damaged rectangles seen meanwhile go to `rects`.
void Settle(Display& x, double quietMs = 150, double maxMs = 3000, std::vector<Rect>* rects = nullptr)
{
    const auto start = Clock::now();
    auto last = Clock::now();
    while (MsSince(start) < maxMs && MsSince(last) < quietMs) {
        const Display::Seen s = x.Next(quietMs - MsSince(last));
        if (s.Damage) {
            last = Clock::now();
            if (rects)
                rects->insert(rects->end(), s.Rects.begin(), s.Rects.end());
        }
    }
}

// A text cursor blinks in the year field: the input goes out just after a
// blink, so that the next one is half a second away.
void AfterBlink(Display& x)
{
    const auto start = Clock::now();
    while (MsSince(start) < 700)
        if (x.Next(700 - MsSince(start)).Damage)
            break;
    Settle(x, 20, 200);
}

// Sends the queued input and waits for the first damage of the watched
// window; the milliseconds, or nothing after 5 s.
std::optional<double> ToFirstDamage(Display& x, std::vector<Rect>* rects = nullptr)
{
    const auto t = x.Send();
    while (MsSince(t) < 5000) {
        const Display::Seen s = x.Next(5000 - MsSince(t));
        if (s.Damage) {
            if (rects)
                rects->insert(rects->end(), s.Rects.begin(), s.Rects.end());
            return MsSince(t);
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- figures

struct Series {
    std::string Name;
    std::vector<double> Values;
};

void Print(const Series& s, const Series* reference, const char* unit = "ms")
{
    if (s.Values.empty()) {
        std::printf("%-34s no samples\n", s.Name.c_str());
        return;
    }
    const double m = Median(s.Values);
    std::printf("%-34s %8.2f %-4s [%.2f .. %.2f]  n=%zu", s.Name.c_str(), m, unit,
                *std::min_element(s.Values.begin(), s.Values.end()),
                *std::max_element(s.Values.begin(), s.Values.end()), s.Values.size());
    if (reference && !reference->Values.empty() && Median(reference->Values) > 0)
        std::printf("  = %.2fx %s", m / Median(reference->Values), reference->Name.c_str());
    std::printf("\n");
}

// ---------------------------------------------------------------- the round

struct Layout {
    // Points of the form (ui/Main.ui), in the form's units.
    static constexpr int kYearX = 16 + 36, kYearY = 24 + 10;
    static constexpr int kTabsX = 8, kTabsY = 56;
    static constexpr int kGridLeft = 8, kGridTop = 46, kGridW = 289, kGridH = 192;  // in the page
    static constexpr int kGridY = kGridTop + kGridH / 2, kCellW = kGridW / 6;
    static constexpr int kExportX = 16 + 12, kExportY = 216 + 12;
    static constexpr int kTimetableX = 269 + 12, kTimetableY = 280 + 12;
};

class Bench {
public:
    Display X;
    std::string Godnik, Bare, Writer, Cells, Documents, Scratch;
    std::vector<std::string> Env;

    Series StartGodnik{"start-up to map: calendar", {}}, StartBare{"start-up to map: bare window", {}};
    Series IdleGodnik{"idle: calendar", {}}, IdleBare{"idle: bare window", {}};
    Series Year{"year change (Up/Down)", {}}, Grid{"grid cell move (Left/Right)", {}};
    Series Export{"workbook export, click to file", {}}, ExportAgain{"  the same, second export", {}};
    Series WriterRef{"reference writer, start to exit", {}};
    Series NoteFirst{"a day's note, first opening", {}}, NoteAgain{"a day's note, reopening", {}};
    Series NotesFirst{"notes of the year, first opening", {}}, NotesAgain{"notes of the year, reopening", {}};
    Series TeachingFirst{"teaching days, first opening", {}}, TeachingAgain{"teaching days, reopening", {}};
    Series LessonsFirst{"semester's lessons, first opening", {}}, LessonsAgain{"semester's lessons, reopening", {}};
    Series TimetableFirst{"timetable, first opening", {}}, TimetableAgain{"timetable, reopening", {}};
    Series NotesKey{"  key right after first opening", {}}, NoteKey{"  key right after first opening", {}};
    Series TeachingKey{"  key right after first opening", {}}, LessonsKey{"  key right after first opening", {}};
    Series TimetableKey{"  key right after first opening", {}};
    int Failures = 0;

    // One round; `measured` false warms the caches.
    bool Round(int round, bool measured)
    {
        Program godnik, bare;
        double mapMs = 0;
        for (int k = 0; k < 2; ++k) {
            const bool calendar = (round + k) % 2 == 0;
            std::optional<Program> p = Start(X, calendar ? Godnik : Bare, Env, mapMs);
            if (!p) {
                std::fprintf(stderr, "latency_bench: %s showed no window\n", calendar ? Godnik.c_str() : Bare.c_str());
                Stop(godnik);
                Stop(bare);
                return false;
            }
            // Its own start-up work done (the calendar asks the desktop two
            // seconds after its window is shown), then left alone.
            Settle(X, 300, 2500);
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            const double cpu0 = ProcessorMs(p->Pid);
            const auto t0 = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            const double perSecond = (ProcessorMs(p->Pid) - cpu0) / (MsSince(t0) / 1000);
            if (measured) {
                (calendar ? StartGodnik : StartBare).Values.push_back(mapMs);
                (calendar ? IdleGodnik : IdleBare).Values.push_back(perSecond);
            }
            (calendar ? godnik : bare) = *p;
        }
        Stop(bare);
        X.WatchProcess(godnik.Pid);
        X.OnlyFrom(godnik.Window);
        X.Focus(godnik.Window);
        Settle(X);
        Actions(godnik, round, measured);
        Stop(godnik);
        return true;
    }

private:
    int Px(const Program& p, int x) const { return p.Frame.X + x; }
    int Py(const Program& p, int y) const { return p.Frame.Y + y; }

    void Record(Series& s, std::optional<double> ms, bool measured)
    {
        if (!ms) {
            ++Failures;
            std::fprintf(stderr, "latency_bench: no answer: %s\n", s.Name.c_str());
        } else if (measured)
            s.Values.push_back(*ms);
    }

    void Actions(const Program& p, int round, bool measured)
    {
        PageFound = false;
        // The grid's middle, below the tab bar whatever its height.
        const int gridX = p.Frame.X + p.Frame.W / 2;
        const int gridY = Py(p, Layout::kTabsY + 24 + Layout::kGridY);
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 2; ++k) {
                if ((round + i + k) % 2 == 0) {
                    X.Click(Px(p, Layout::kYearX), Py(p, Layout::kYearY));
                    X.Send();
                    Settle(X);
                    AfterBlink(X);
                    X.Key(i % 2 ? kDown : kUp);
                    std::vector<Rect> rects;
                    Record(Year, ToFirstDamage(X, &rects), measured);
                    Settle(X, 150, 3000, &rects);
                    FindPage(rects);
                } else {
                    // Two clicks in a row on one cell would be a double
                    // click, which opens the day's note: every other one
                    // goes to the cell on the left.
                    X.Click(gridX - (i % 2) * Layout::kCellW, gridY);
                    X.Send();
                    Settle(X);
                    X.Key(i % 2 ? kRight : kLeft);
                    Record(Grid, ToFirstDamage(X), measured);
                }
                Settle(X);
            }
        }
        MenuWindows(p, gridX, gridY, measured);
        Exports(p, round, measured);
    }

    // The windows of the grid's context menu, each opened twice: the notes
    // of the year (five commands up from the end, above the teaching days,
    // the semester's lessons, "Сегодня" and "Перейти к дате…"), the day's
    // note ("Открыть заметку", the first) and the teaching days (four up
    // from the end).  The first
    // window opened also pays what the windows share the first time, so the
    // notes of the year stay first, as in the figures measured before.
    void MenuWindows(const Program& p, int gridX, int gridY, bool measured)
    {
        MenuWindow(p, gridX, gridY, kUp, 5, {NotesFirst, NotesAgain, NotesKey, kDown}, measured);
        MenuWindow(p, gridX, gridY, kDown, 1, {NoteFirst, NoteAgain, NoteKey, kUp}, measured);
        MenuWindow(p, gridX, gridY, kUp, 4, {TeachingFirst, TeachingAgain, TeachingKey, kTab}, measured);
        MenuWindow(p, gridX, gridY, kUp, 3, {LessonsFirst, LessonsAgain, LessonsKey, kTab}, measured);
    }

    // Where the figures of a window go, and the key typed at its first
    // opening.
    struct Opening {
        Series& First;
        Series& Again;
        Series& Key;
        uint32_t KeyTyped;
    };

    // Opens a window from the grid's context menu, twice: the command is
    // `steps` presses of `key` from none chosen; the time runs from its
    // Enter to the window's first damage.  Esc closes the window.
    void MenuWindow(const Program& p, int gridX, int gridY, uint32_t key, int steps, const Opening& o,
                    bool measured)
    {
        for (int n = 0; n < 2; ++n) {
            X.Click(gridX, gridY, 3);
            X.Send();
            // The menu is a window of its own.
            const auto t = Clock::now();
            bool menu = false;
            while (!menu && MsSince(t) < 3000) {
                const Display::Seen s = X.Next(3000 - MsSince(t));
                menu = s.Mapped && s.Override;
            }
            if (!menu) {
                ++Failures;
                std::fprintf(stderr, "latency_bench: no context menu for: %s\n", o.First.Name.c_str());
                return;
            }
            Settle(X, 100);
            for (int step = 0; step < steps; ++step) {
                X.Key(key);
                X.Send();
                Settle(X, 100);
            }
            X.Key(kReturn);
            OpenWindow(p, n == 0 ? o.First : o.Again, n == 0 ? &o : nullptr, measured);
        }
    }

    // Sends the queued input that opens a window and times it to the new
    // window's first damage; with `o`, types its key at once and times the
    // answer.  Esc closes the window then.
    void OpenWindow(const Program& p, Series& series, const Opening* o, bool measured)
    {
        // Damage of the main window (where the menu was) does not count.
        X.OnlyFrom(0);
        const auto sent = X.Send();
        std::optional<double> ms;
        xcb_window_t window = 0;
        while (!ms && MsSince(sent) < 5000) {
            const Display::Seen s = X.Next(5000 - MsSince(sent));
            if (s.Mapped && !s.Override && *s.Mapped != p.Window) {
                window = *s.Mapped;
                X.OnlyFrom(window);
            }
            if (window && s.Damage)
                ms = MsSince(sent);
        }
        // A window maps before it draws, so its first damage comes
        // after its MapNotify.
        Record(series, ms, measured);
        if (ms && o) {
            X.Key(o->KeyTyped);
            const auto typed = X.Send();
            std::optional<double> last;
            auto quiet = Clock::now();
            while (MsSince(quiet) < kKeyQuietMs && MsSince(typed) < 5000)
                if (X.Next(kKeyQuietMs - MsSince(quiet)).Damage) {
                    last = MsSince(typed);
                    quiet = Clock::now();
                }
            Record(o->Key, last, measured);
        }
        Settle(X, 200);
        X.Key(kEscape);  // closes the window
        X.Send();
        X.OnlyFrom(p.Window);
        Settle(X, 200);
    }

    // Runs the reference writer once; its start-to-exit time.
    std::optional<double> ReferenceWriter()
    {
        const std::string out = Scratch + "/reference.xlsx";
        const auto t = Clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            const int in = ::open(Cells.c_str(), O_RDONLY);
            dup2(in, STDIN_FILENO);
            execl(Writer.c_str(), Writer.c_str(), out.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const double ms = MsSince(t);
        const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && IsFile(out);
        ::unlink(out.c_str());
        return ok ? std::optional<double>(ms) : std::nullopt;
    }

    // Clicks the export button and waits for the .xlsx file.
    std::optional<double> ExportOnce(int buttonX, int buttonY)
    {
        const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd, Documents.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
        X.Click(buttonX, buttonY);
        const auto t = X.Send();
        std::optional<double> ms;
        while (!ms && MsSince(t) < 10000) {
            bool ready = false;
            X.Next(10000 - MsSince(t), fd, &ready);
            if (!ready)
                continue;
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
                const std::string name = e->len ? e->name : "";
                struct stat st;
                const std::string path = Documents + "/" + name;
                if (name.size() > 5 && name.compare(name.size() - 5, 5, ".xlsx") == 0 &&
                    ::stat(path.c_str(), &st) == 0 && st.st_size > 0 && !ms)
                    ms = MsSince(t);
                i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        ::close(fd);
        Settle(X, 200);
        // The confirmation naming the file is modal; closed, the next click
        // reaches the export button again.
        X.Key(kEscape);
        X.Send();
        Settle(X, 200);
        // The next export takes the same name again.
        if (DIR* dir = ::opendir(Documents.c_str())) {
            while (dirent* e = ::readdir(dir))
                if (e->d_name[0] != '.')
                    ::unlink((Documents + "/" + e->d_name).c_str());
            ::closedir(dir);
        }
        return ms;
    }

    void Exports(const Program& p, int round, bool measured)
    {
        if (!PageFound) {
            // The window redrew as a whole: the page is where the tab bar
            // of the default style (23 pixels at the form's font) ends.
            PageX = Layout::kTabsX + 2;
            PageY = Layout::kTabsY + 23;
        }
        // To the output tab: the wheel over the first tab, one tab a step.
        X.Move(Px(p, Layout::kTabsX + 20), Py(p, Layout::kTabsY + 8));
        for (int i = 0; i < 3; ++i) {
            X.Button(5);
            X.Send();
            Settle(X);
        }
        const int buttonX = p.Frame.X + PageX + Layout::kExportX;
        const int buttonY = p.Frame.Y + PageY + Layout::kExportY;
        for (int k = 0; k < 2; ++k) {
            if (!Writer.empty() && (round + k) % 2 == 0)
                Record(WriterRef, ReferenceWriter(), measured);
            Record(k == 0 ? Export : ExportAgain, ExportOnce(buttonX, buttonY), measured);
            if (!Writer.empty() && (round + k) % 2 == 1)
                Record(WriterRef, ReferenceWriter(), measured);
        }
        // The timetable, from its button on the same tab.
        for (int n = 0; n < 2; ++n) {
            X.Click(p.Frame.X + PageX + Layout::kTimetableX, p.Frame.Y + PageY + Layout::kTimetableY);
            const Opening o{TimetableFirst, TimetableAgain, TimetableKey, kTab};
            OpenWindow(p, n == 0 ? TimetableFirst : TimetableAgain, n == 0 ? &o : nullptr, measured);
        }
    }

    // The page's origin in the window: a year change redraws the whole grid,
    // whose top left corner is known in the page.
    void FindPage(const std::vector<Rect>& rects)
    {
        // Its frame may be left out: a pixel or two less on each side, which
        // the buttons' 25 pixels absorb.
        for (const Rect& r : rects)
            if (r.W >= Layout::kGridW - 4 && std::abs(r.H - Layout::kGridH) <= 4) {
                PageX = r.X - Layout::kGridLeft;
                PageY = r.Y - Layout::kGridTop;
                PageFound = true;
            }
    }

    int PageX = 0, PageY = 0;
    bool PageFound = false;
};

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    Bench b;
    if (auto it = std::find(args.begin(), args.end(), "--writer-reference"); it != args.end()) {
        if (args.end() - it < 3) {
            std::fprintf(stderr, "latency_bench: --writer-reference needs PROGRAM and CELLS\n");
            return 2;
        }
        b.Writer = it[1], b.Cells = it[2];
        args.erase(it, it + 3);
    }
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: %s GODNIK BARE_WINDOW [ROUNDS] [--writer-reference XLSX_REFERENCE CELLS]\n", argv[0]);
        return 2;
    }
    const int rounds = std::max(3, args.size() > 2 ? std::atoi(args[2].c_str()) : 9);
    if (!b.X.Open())
        return 2;
    if (!b.X.HasKeys({kUp, kDown, kLeft, kRight, kReturn, kEscape, kTab})) {
        std::fprintf(stderr, "latency_bench: the keyboard map lacks arrow keys or Tab\n");
        return 2;
    }

    // A scratch world: the programs' copies, the notes, a HOME, a desktop.
    char pattern[] = "/tmp/latency-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("latency_bench: mkdtemp");
        return 2;
    }
    const std::string root = pattern;
    b.Scratch = root;
    const std::string app = root + "/app", home = root + "/home", bin = root + "/bin";
    for (const std::string& d : {app, home, bin, home + "/Documents", home + "/.config", home + "/.local",
                                 home + "/.local/share", home + "/.local/share/applications", root + "/run"})
        ::mkdir(d.c_str(), 0700);
    b.Documents = home + "/Documents";
    std::string writer = FolderOf(args[0]) + "/godnik-xlsx";
    if (!IsFile(writer))
        writer = FolderOf(args[0]) + "/../libexec/godnik/godnik-xlsx";
    b.Godnik = app + "/godnik", b.Bare = app + "/bare_window";
    const std::time_t now = std::time(nullptr);
    const int year = std::localtime(&now)->tm_year + 1900;
    const char* desktop = "godnik-bench-sheet.desktop";
    bool ok = CopyFile(args[0], b.Godnik) && CopyFile(writer, app + "/godnik-xlsx") && CopyFile(args[1], b.Bare) &&
              WriteNotes(app + "/NOTEs", year) &&
              WriteFile(home + "/.config/mimeapps.list",
                        std::string("[Default Applications]\n"
                                    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet=") +
                            desktop + "\n") &&
              WriteFile(home + "/.local/share/applications/" + desktop,
                        "[Desktop Entry]\nType=Application\nName=Bench sheet\nExec=true %f\n"
                        "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n") &&
              WriteFile(bin + "/xdg-open", "#!/bin/sh\nexit 0\n", 0755);
    if (!ok) {
        std::fprintf(stderr, "latency_bench: cannot set up %s (is godnik-xlsx beside GODNIK?)\n", root.c_str());
        RemoveTree(root);
        return 2;
    }
    const char* path = std::getenv("PATH");
    b.Env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config", "XDG_DATA_HOME=" + home + "/.local/share",
             "XDG_RUNTIME_DIR=" + root + "/run", "PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin"),
             "XDG_CURRENT_DESKTOP=", "DESKTOP_SESSION="};

    std::printf("rounds: %d (after one unmeasured), notes: %d of 4 KiB for %d\n", rounds, LeapYear(year) ? 366 : 365,
                year);
    for (int r = 0; r <= rounds; ++r)
        if (!b.Round(r, r > 0)) {
            RemoveTree(root);
            return 1;
        }
    RemoveTree(root);

    Print(b.Grid, nullptr);
    Print(b.Year, &b.Grid);
    for (const Series* s : {&b.NotesFirst, &b.NotesKey, &b.NotesAgain, &b.NoteFirst, &b.NoteKey, &b.NoteAgain,
                            &b.TeachingFirst, &b.TeachingKey, &b.TeachingAgain, &b.LessonsFirst, &b.LessonsKey,
                            &b.LessonsAgain, &b.TimetableFirst, &b.TimetableKey, &b.TimetableAgain})
        Print(*s, &b.Grid);
    Print(b.WriterRef, nullptr);
    Print(b.Export, b.Writer.empty() ? nullptr : &b.WriterRef);
    Print(b.ExportAgain, b.Writer.empty() ? nullptr : &b.WriterRef);
    Print(b.StartBare, nullptr);
    Print(b.StartGodnik, &b.StartBare);
    Print(b.IdleBare, nullptr, "ms/s");
    Print(b.IdleGodnik, nullptr, "ms/s");
    if (b.Failures)
        std::printf("actions without an answer within their time limit: %d\n", b.Failures);
    return b.Failures ? 1 : 0;
}
