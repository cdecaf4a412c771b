#pragma once
#include <cstdint>
#include <string>

// A progress display for one long reading, building or writing phase, with a cancel button.
// The desktop app shows a modeless dialog, the command line a bar on a terminal, tests record
// the calls. Callers create it for a phase, update it and destroy it at the end of the phase.
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual bool Create() = 0;                       // false: the phase runs without display
    virtual void SetCaption(const std::string& text) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetRange(std::int64_t upper) = 0;   // lower bound is always 0
    virtual void SetPosition(std::int64_t position) = 0;
    virtual bool CheckCancel() = 0;                  // true once per press of "Abbrechen"
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

// Percentage shown beside the bar: 100 at the end, otherwise modulo 100 (a position past the
// upper bound wraps, as the dialog always did).
int ProgressPercent(std::int64_t position, std::int64_t upper);
