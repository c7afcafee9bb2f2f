// The timing page, reached from the settings: two tests of the player's own
// devices, stored for the runs (see DataManager::TapShift).
//
// Tap timing: a steady click, all of it scheduled on the sound's sample clock
// at once (so no frame can make it uneven), four clicks to count in, then the
// taps are paired with the clicks (LatencyMeter). The pad lights on the
// player's taps, never on the clicks, so the test follows the ear alone. The
// result is stored only when enough taps stayed.
//
// Sound and picture: a note every beat and a marker that flashes with it,
// shifted by the stored offset; the player moves it until the two agree.
//
// Taps come from a press on the pad (mouse or finger, at the event's time) or
// any key but back and the arrows; the left and right arrows move the offset.
#pragma once

#include <array>
#include <cstdint>

#include "menu/latency_meter.h"
#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"
#include "platform/input/ui_input.h"

namespace keyrain {

namespace platform {
class Image;
class Label;
struct KeyEvent;
}  // namespace platform

// The tap pad: a press on it is a tap, at the moment it came down.
class TimingPad final : public platform::UiTarget {
protected:
    void OnPointerDown(const platform::PointerEvent& e) override;
};

class TimingManager : public platform::Behaviour, public platform::Singleton<TimingManager> {
public:
    static constexpr double kClickPeriod = 0.6;  // 100 a minute; a whole number of samples
    static constexpr double kNotePeriod = 0.75;
    static constexpr double kFlashSeconds = 0.1;
    static constexpr std::int32_t kStepMs = 5;
    // After a test is stopped, taps start the next one only after this pause (seconds).
    static constexpr double kRestartPause = 1.5;

    // Set by the builder.
    platform::GameObject* settingsCard = nullptr;  // the settings page's card, hidden meanwhile
    platform::GameObject* card = nullptr;          // this page's card
    platform::Label* tapStatus = nullptr;          // on the pad: count-in, taps, the outcome
    platform::Label* tapReadout = nullptr;         // the live offset and spread
    platform::Label* tapStored = nullptr;
    platform::Label* startCaption = nullptr;
    platform::Image* pad = nullptr;  // lights on each tap
    platform::Label* avValue = nullptr;
    platform::Label* avCaption = nullptr;  // the play button's
    platform::Image* flash = nullptr;

    bool isOpen() const;
    void Open();
    // Stops both tests and shows the settings card again (leaving the settings tab does).
    void Close();

    void Start_Click();  // starts the tap test, or stops one that runs
    // Both offsets back to 0; a tap test that runs stops.
    void Reset_Click();
    void AvPlay_Click();  // the notes and the flash start, or stop
    void AvShift_Click(std::int32_t ms);

    // A tap at an input event's time (SteadySeconds; 0 when not known: now).
    // A tap with no test running starts one (the count-in covers it), unless a test
    // ended just now.
    void Tap(double eventTime);
    // True when the page took the key: it is open and the key is neither back nor a focus key
    // (Tab, Enter, Up, Down, Shift).
    bool OnKey(const platform::KeyEvent& key);

    bool isTapTestRunning() const { return tapRunning_; }
    bool isAvRunning() const { return avRunning_; }

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    platform::AudioBackend& backend() const;
    double Now() const { return backend().clockNow(); }
    void StopTapTest();
    void StopAv();
    void FinishTapTest();
    void ShowTapStatus();
    void ShowStored();
    void ScheduleNotes();
    // Clamped to the offsets' range; false when the write failed.
    bool Store(const std::string& key, std::int32_t ms);

    platform::AudioSource* source_ = nullptr;
    platform::AudioClipPtr tick_, note_;
    LatencyMeter meter_;
    std::array<platform::VoiceId, LatencyMeter::kClicks> clicks_{};
    bool tapRunning_ = false;
    double endedAt_ = -1e9;  // when the last test ended, on the backend's clock
    // A test ran to its end and its result is shown: only Start measures again, so a stray
    // tap cannot put a new test (and its "try again") over the result.
    bool resultShown_ = false;
    double lastTap_ = -1;  // on the backend's clock, for the pad's light
    int shownClick_ = -2;
    int shownTaps_ = -1;

    std::int32_t avMs_ = 0;  // the stored audio-to-screen offset
    bool avRunning_ = false;
    platform::VoiceId avLast_;
    std::array<double, 4> avTimes_{};  // the latest notes' times, a ring
    std::size_t avNext_ = 0;
};

}  // namespace keyrain
