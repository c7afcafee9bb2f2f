/*
 * Imports queued song files one at a time, driven from Update. While nothing is being worked on,
 * Update takes the next file, shows the panel and starts PrepareSong; later calls poll the future
 * and move the bar. A ready result goes to Finish, which adds it to MySongs and appends a line to
 * messages_. Once the queue is empty the panel closes and onMessage receives all the lines
 * together.
 */
#include "menu/song_importer.h"

#include <algorithm>
#include <chrono>

#include "data/data_manager.h"
#include "platform/device/log.h"
#include "platform/render/image.h"
#include "platform/render/label.h"
#include "platform/render/shown.h"
#include "shell/loader.h"

namespace keyrain {

namespace {
// The bar creeps toward this while a file converts, and fills when it is done.
constexpr float kWhileWorking = 0.9f;
constexpr float kCreepPerSecond = 4;
// Each file shows for at least this long, so that a quick one does not flash by unread.
constexpr float kLeastSeconds = 0.6f;
}  // namespace

void SongImporter::Import(const std::filesystem::path& file) {
    queue_.push_back(file);
}

std::string SongImporter::AddedMessage(const MySongs::Added& added) {
    if (!added.ok) return added.refusal.fileName + ": " + added.refusal.message + ".";
    const std::string name = "\"" + added.song.title + "\"";
    return added.already ? name + " is in My songs already." : "Added " + name + " to My songs.";
}

void SongImporter::ShowBar(float amount) {
    shown_ = amount;
    if (BarImport) BarImport->SetFillAmount(amount);
    if (DotImport) {
        platform::Vec3 p = DotImport->localPosition();
        // Maps 0..1 onto -xPosDot..+xPosDot: with xPosDot 100, an amount of 0.25 gives 50 - 100 =
        // -50.
        p.x = amount * 2 * xPosDot - xPosDot;
        DotImport->SetLocalPosition(p);
    }
}

void SongImporter::Update(float dt) {
    if (!working_ && queue_.empty()) return;
    // Returning here also holds elapsed_ still, so a file's least showing time does not run out
    // while the loader is busy.
    if (const Loader* loader = Loader::TryGet(); loader && loader->isBusy()) return;
    if (!working_) {
        const std::filesystem::path file = queue_.front();
        queue_.pop_front();
        platform::SetActive(Panel, true);
        ++started_;
        // started_ already counts this file and queue_ no longer holds it. Three files give 1 + 2
        // = 3; one more dropped during the first makes the next read "2 of 4".
        const std::size_t total = started_ + queue_.size();
        platform::SetText(txtName, "Adding " + file.filename().string() +
                                       (total > 1 ? " (" + std::to_string(started_) + " of " +
                                                        std::to_string(total) + ")"
                                                  : std::string()));
        ShowBar(0);
        elapsed_ = 0;
        if (isInline) {
            // A future that is already ready lets both modes share the polling below, least
            // showing time included.
            std::promise<PreparedSong> done;
            done.set_value(PrepareSong(file));
            work_ = done.get_future();
        } else {
            // The path is captured by copy because the local ends with this call while the thread
            // still runs.
            work_ = std::async(std::launch::async, [file] { return PrepareSong(file); });
        }
        working_ = true;
        return;
    }
    elapsed_ += dt;
    if (elapsed_ < kLeastSeconds ||
        work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // Each step closes part of the gap left, so the bar slows as it nears the limit. The min
        // matters on a long frame: dt 0.5 from 0 would give 1.8.
        ShowBar(std::min(kWhileWorking, shown_ + dt * kCreepPerSecond * (kWhileWorking - shown_)));
        return;
    }
    ShowBar(1);
    Finish(work_.get());
    working_ = false;
    if (!queue_.empty()) return;
    platform::SetActive(Panel, false);
    started_ = 0;
    if (onMessage) onMessage(messages_);
    messages_.clear();
}

void SongImporter::Finish(const PreparedSong& prepared) {
    DataManager& data = DataManager::Get();
    MySongs::Added added;
    if (data.mySongs) {
        added = data.mySongs->Add(prepared);
    } else {
        added.refusal = {prepared.source.filename().string(), "This song cannot be saved",
                         "no songs folder"};
    }
    if (added.ok) {
        platform::Log::Info("My songs: added " + added.song.fileName + " as \"" + added.song.title +
                            "\"");
        // The returned index is the fallback; a listed level with the added file's name replaces
        // it. A negative result leaves onAdded uncalled.
        const std::int32_t shownAt = data.ListMySongs();
        std::int32_t idLevel = shownAt;
        for (std::size_t i = 0; i < data.lstID_Mine.size(); ++i) {
            const InfoDataLevel* level = DataManager::FindLevel(data.lstID_Mine[i]);
            if (level && level->fileName == added.song.fileName) idLevel = data.lstID_Mine[i];
        }
        if (onAdded && idLevel >= 0) onAdded(idLevel);
    } else {
        platform::Log::Info("My songs: " + added.refusal.fileName + ": " + added.refusal.message +
                            " (" + added.refusal.cause + ")");
    }
    if (!messages_.empty()) messages_ += "\n";
    messages_ += AddedMessage(added);
}

}  // namespace keyrain
