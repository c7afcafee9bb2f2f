// Songs from files dropped on the window: each file is read and converted off the main thread
// while a panel shows its name and a bar, then copied into the player's songs folder and
// listed; the message names the song made, or says in the player's words why there is none.
// Drops wait while a run is on: the importer works only while the menu is shown.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <string>

#include "data/my_songs.h"
#include "platform/core/behaviour.h"
#include "platform/core/inplace_function.h"

namespace keyrain {

namespace platform {
class Image;
class Label;
class Transform;
}  // namespace platform

class SongImporter : public platform::Behaviour, public platform::Singleton<SongImporter> {
public:
    // The panel with the file's name and the bar (from the scene).
    platform::GameObject* Panel = nullptr;
    platform::Label* txtName = nullptr;
    platform::Image* BarImport = nullptr;
    platform::Transform* DotImport = nullptr;
    float xPosDot = 0;  // half the bar's width: the marker runs from -xPosDot to +xPosDot

    // What the player reads once a file is done (the message box); a song was added and its
    // index is `idLevel` (the My songs tab shows it).
    platform::InplaceFunction<void(const std::string& message)> onMessage;
    platform::InplaceFunction<void(std::int32_t idLevel)> onAdded;

    // Converts on the main thread instead (a headless run on its fixed clock, so that the
    // steps of a scripted session do not race a thread).
    bool isInline = false;

    void Import(const std::filesystem::path& file);
    bool isBusy() const { return working_ || !queue_.empty(); }

    // The player's words for the end of one file's import.
    static std::string AddedMessage(const MySongs::Added& added);

protected:
    void Awake() override { RegisterInstance(); }
    void Update(float dt) override;

private:
    void ShowBar(float amount);
    void Finish(const PreparedSong& prepared);

    std::deque<std::filesystem::path> queue_;
    std::future<PreparedSong> work_;
    bool working_ = false;
    float shown_ = 0;          // of the bar
    float elapsed_ = 0;        // since this file began
    std::size_t started_ = 0;  // files begun since the queue was last empty
    std::string messages_;     // of the files done since the queue was last empty
};

}  // namespace keyrain
