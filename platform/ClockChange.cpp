// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ClockChange.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>

#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

ClockChangeWatch::ClockChangeWatch(QObject* parent) : QObject(parent)
{
    fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        return;
    if (!Arm()) {
        close(fd_);
        fd_ = -1;
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ClockChangeWatch::Read);
}

ClockChangeWatch::~ClockChangeWatch()
{
    delete notifier_;
    if (fd_ >= 0)
        close(fd_);
}

bool ClockChangeWatch::Arm()
{
    // An expiry that never comes: the timer exists only to be cancelled.
    itimerspec expiry{};
    expiry.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    return timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr) == 0;
}

void ClockChangeWatch::Read()
{
    uint64_t expirations = 0;
    const ssize_t got = read(fd_, &expirations, sizeof expirations);
    if (got < 0 && errno == ECANCELED) {
        // The cancellation is reported once; arm again for the next jump.
        if (!Arm()) {
            notifier_->setEnabled(false);
            return;
        }
        emit Changed();
    }
}

}  // namespace platform
