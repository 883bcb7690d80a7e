/*
 * Writes PNG pictures on background threads, one job each, and posts the result unless the work
 * was cancelled.
 */
#include "viewer/picture_writer.h"

#include "export/png_file.h"

#include "platform/Application.h"
#include "platform/Message.h"

#include <algorithm>
#include <utility>

picture_writer::~picture_writer() { cancel_all(); }

void picture_writer::forget_finished()
{
    for (auto& job : jobs_) {
        // The done flag is the worker's last step, so this join hardly waits.
        if (job->done.load() && job->thread.joinable()) job->thread.join();
    }
    // Joined threads are no longer joinable, which marks their jobs for removal; running ones
    // stay.
    jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [](const auto& job) { return !job->thread.joinable(); }),
                jobs_.end());
}

void picture_writer::start(const std::string& path, int width, int height, std::vector<uint8_t> rgb, uint32_t reply)
{
    forget_finished();
    auto job = std::make_unique<write_job>();
    write_job* const own = job.get();
    // The pixels are moved into the thread, not copied, so the caller's buffer need not outlive
    // this call.
    job->thread = std::thread([own, cancel = cancel_, path, width, height, rgb = std::move(rgb), reply] {
        std::string error;
        write_png_file(path, width, height, rgb, error, *cancel);
        if (!cancel->load()) {
            BMessage done(reply);
            done.AddString("error", error);
            if (be_app) be_app->PostMessage(&done);
        }
        own->done.store(true);
    });
    jobs_.push_back(std::move(job));
}

void picture_writer::cancel_all()
{
    // One flag serves every job, so all are told to stop before the first join waits.
    cancel_->store(true);
    for (auto& job : jobs_) {
        if (job->thread.joinable()) job->thread.join();
    }
    jobs_.clear();
}
