// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ClockChange: tells when the system's wall clock jumps (set by hand or by
// a time service, or resumed from suspend), so that what waits for a time
// of day can compute its wait again.  On Linux a realtime timerfd armed
// with TFD_TIMER_CANCEL_ON_SET is cancelled at every such jump; where that
// is not available the watch stays silent.

#include <QObject>

class QSocketNotifier;

namespace platform {

class ClockChangeWatch : public QObject {
    Q_OBJECT
public:
    explicit ClockChangeWatch(QObject* parent = nullptr);
    ~ClockChangeWatch() override;

    // Whether the system tells this watch about clock jumps.
    bool Watching() const { return fd_ >= 0; }

signals:
    void Changed();

private:
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;

    bool Arm();
    void Read();
};

}  // namespace platform
