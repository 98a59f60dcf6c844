// assetgen: draws every picture, atlas and sound the game loads into a resource folder.
//
//   assetgen --data DIR --settings FILE --out DIR [--contact FILE] [--stamp FILE] [--jobs N]
//
// DIR holds the master data (cats.plist, friends.plist, ...): the generator draws one set of
// pictures per record. The atlases are encrypted with the "atlas_key" of the settings file.
#include "AssetSink.h"
#include "AtlasWriter.h"
#include "ContactSheet.h"
#include "Jobs.h"
#include "MasterData.h"
#include "SampleScreens.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace {

// The first three are required. An empty contact or stamp turns that output off, and jobs at 0 or
// below lets main choose the thread count.
struct Options {
    std::string data;
    std::string settings;
    std::string out;
    std::string contact;
    std::string stamp;
    int jobs = 0;
};

void usage()
{
    std::fprintf(stderr, "usage: assetgen --data DIR --settings FILE --out DIR [--contact FILE] [--stamp FILE] [--jobs N]\n");
}

std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so arguments are read in pairs and a last one without a
        // partner is an error.
        if (i + 1 >= argc) {
            usage();
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (arg == "--data")
            options.data = value;
        else if (arg == "--settings")
            options.settings = value;
        else if (arg == "--out")
            options.out = value;
        else if (arg == "--contact")
            options.contact = value;
        else if (arg == "--stamp")
            options.stamp = value;
        else if (arg == "--jobs")
            options.jobs = std::atoi(value.c_str());
        else {
            usage();
            return std::nullopt;
        }
    }
    // Also catches an option that was given an empty value.
    if (options.data.empty() || options.settings.empty() || options.out.empty()) {
        usage();
        return std::nullopt;
    }
    return options;
}

// The "atlas_key" of the settings: 32 hexadecimal digits, four 32-bit parts, first part first.
std::optional<engine::TextureKey> readAtlasKey(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read the settings %s\n", path.c_str());
        return std::nullopt;
    }
    // The last argument turns exceptions off; bad JSON comes back as a discarded value, which the
    // next check catches.
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    // The order matters: the object is const, and looking up a missing key in it with [] is not
    // allowed, so contains has to come before the type check.
    if (settings.is_discarded() || !settings.is_object() || !settings.contains("atlas_key") ||
        !settings["atlas_key"].is_string()) {
        std::fprintf(stderr, "assetgen: %s has no \"atlas_key\" text\n", path.c_str());
        return std::nullopt;
    }
    const std::string hex = settings["atlas_key"].get<std::string>();
    // Checked in full here because std::stoul would accept signs, leading spaces and an "0x"
    // prefix, and throws when it finds no digits.
    if (hex.size() != 32 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        std::fprintf(stderr, "assetgen: the \"atlas_key\" of %s is not 32 hexadecimal digits\n", path.c_str());
        return std::nullopt;
    }
    engine::TextureKey key{};
    // Each part takes 8 digits, the most significant first, so "0000000A" becomes 10. Eight digits
    // cannot exceed 32 bits.
    for (std::size_t i = 0; i < 4; ++i)
        key[i] = static_cast<std::uint32_t>(std::stoul(hex.substr(i * 8, 8), nullptr, 16));
    return key;
}

// Runs every job once and returns when all are done. Jobs in one list may run at the same time and
// finish in any order, so none may rely on another's result. A job that throws ends the program.
void runAll(const assetgen::JobList& jobs, int threads)
{
    std::atomic<std::size_t> next{0};
    auto worker = [&]() {
        // The atomic increment hands each index to one worker only. A worker stops once its index
        // is past the end, so a thread with short jobs simply takes more of them.
        for (std::size_t i = next++; i < jobs.size(); i = next++)
            jobs[i]();
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: 4 threads means 3 new ones, and 1 or less
    // means none.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
}

} // namespace

// Works in two batches: the first draws the pictures and sounds and collects atlas frames in the
// sink, the second packs those frames and renders the optional sheets. Returns 2 for a bad command
// line, 1 for unusable input or any failure recorded by the sink, and 0 otherwise.
int main(int argc, char** argv)
{
    const auto started = std::chrono::steady_clock::now();
    std::optional<Options> options = parse(argc, argv);
    if (!options)
        return 2;
    std::optional<engine::TextureKey> key = readAtlasKey(options->settings);
    if (!key)
        return 1;
    const assetgen::MasterData data = assetgen::MasterData::load(options->data);
    if (data.cats.empty() || data.friends.empty()) {
        std::fprintf(stderr, "assetgen: no cats or friends in %s\n", options->data.c_str());
        return 1;
    }
    // hardware_concurrency may return 0 when it cannot tell, which the clamp turns into 1. The
    // limit of 8 holds only for this automatic choice, not for --jobs.
    const int threads = options->jobs > 0 ? options->jobs
                                          : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));

    // Must outlive both batches, as queued jobs keep a pointer or reference to it.
    assetgen::AssetSink sink(options->out, options->out);
    assetgen::Context context{data, sink};
    assetgen::JobList jobs;
    assetgen::addCatJobs(context, jobs);
    assetgen::addFriendJobs(context, jobs);
    assetgen::addItemJobs(context, jobs);
    assetgen::addEffectJobs(context, jobs);
    assetgen::addInterfaceJobs(context, jobs);
    assetgen::addHelpJobs(context, jobs);
    assetgen::addSoundJobs(context, jobs);
    assetgen::addHouseJobs(context, jobs);
    assetgen::addGachaJobs(context, jobs);
    assetgen::addAlbumJobs(context, jobs);
    assetgen::addShopJobs(context, jobs);
    assetgen::addFieldScreenJobs(context, jobs);
    assetgen::addLandingJobs(context, jobs);
    assetgen::addCatalogueJobs(context, jobs);
    assetgen::addAppIconJobs(context, jobs);
    assetgen::addMenuJobs(context, jobs);
    assetgen::addTransferJobs(context, jobs);
    // Has to finish before the frames are taken below, since any job still running could add more.
    runAll(jobs, threads);

    // Then one job per atlas: packing and compressing are the slow part.
    auto frames = sink.takeFrames();
    // The effect frames go on the contact sheet too, each under its frame name.
    for (const char* atlas : {"pack1", "pack2"}) {
        for (const assetgen::AtlasFrame& frame : frames[atlas]) {
            // True when the name begins with "banner_"; those frames stay off the sheet.
            if (frame.name.rfind("banner_", 0) == 0)
                continue;
            assetgen::ContactEntry entry;
            entry.section = "frames";
            entry.order = 0;
            entry.label = frame.name;
            entry.sublabel = atlas;
            entry.image = frame.image;
            sink.addContact(std::move(entry));
        }
    }
    assetgen::JobList atlasJobs;
    for (const auto& [name, list] : frames) {
        // Structured bindings cannot be captured by a lambda before C++20, hence the named copies.
        // The list itself is only pointed to, so frames must stay unchanged until the second batch
        // has ended.
        const std::string atlasName = name;
        const std::vector<assetgen::AtlasFrame>* atlasFrames = &list;
        atlasJobs.push_back([&sink, &key, atlasName, atlasFrames]() {
            assetgen::AtlasWriter::write(sink, atlasName, *atlasFrames, *key);
        });
    }
    if (!options->contact.empty()) {
        // The whole sheet, and one sheet per section beside it ("contact-sheet-cats.png") for a
        // closer look.
        atlasJobs.push_back([&sink, &options]() {
            // One job takes the entries for all the sheets. They are copied into their sections
            // first, because the full sheet then moves the list away.
            std::vector<assetgen::ContactEntry> entries = sink.takeContacts();
            std::map<std::string, std::vector<assetgen::ContactEntry>> sections;
            for (const assetgen::ContactEntry& e : entries)
                sections[e.section].push_back(e);
            assetgen::Bitmap sheet = assetgen::ContactSheet::render(std::move(entries));
            if (!sheet.writePng(options->contact))
                sink.fail("cannot write the contact sheet " + options->contact);
            std::string base = options->contact;
            // The length test comes first because size() - 4 would wrap around for a shorter name.
            // "out/contact.png" becomes "out/contact", and the section "cats" then goes to
            // "out/contact-cats.png".
            if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0)
                base.resize(base.size() - 4);
            for (auto& [section, list] : sections)
                if (!assetgen::ContactSheet::render(std::move(list)).writePng(base + "-" + section + ".png"))
                    sink.fail("cannot write the contact sheet for " + section);
        });
    }
    if (!options->contact.empty()) {
        // Mock-up screens beside the contact sheet ("sample-field.png", ...), from the pictures
        // just written and the frames still in memory.
        const std::string folder = std::filesystem::path(options->contact).parent_path().string();
        // Runs beside the atlas jobs and reads the same frames, so it may not change them.
        atlasJobs.push_back([&sink, &options, &frames, folder]() {
            if (!assetgen::SampleScreens::render(options->out, frames, folder + "/sample-"))
                sink.fail("cannot write the sample screens");
        });
    }
    runAll(atlasJobs, threads);

    // Failures do not stop the batches; they are looked at once, here. The stamp below is
    // therefore written only after a run without recorded failures.
    if (sink.hasFailed())
        return 1;
    if (!options->stamp.empty()) {
        // Replaces an older stamp, so the list names this run's files only, one per line.
        std::ofstream stamp(options->stamp, std::ios::trunc);
        for (const std::string& file : sink.writtenFiles())
            stamp << file << '\n';
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: %zu files in %.1f s on %d threads\n", sink.writtenFiles().size(), seconds, threads);
    return 0;
}
