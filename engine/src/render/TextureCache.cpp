/*
 * Loads pictures from files into textures and keeps them in one map, under the full path for files
 * or the caller's key for ready images. A single load reads and decodes on the calling thread. A
 * preload reads its files on worker threads, which also decode containers, while plain pictures
 * wait for finishPreload, where the textures are made too. At most one batch is pending; asking
 * for one of its files, or starting another batch, finishes it first.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

#include <atomic>
#include <optional>
#include <thread>

namespace engine {

namespace {

std::function<void()>& preloadWorkerHook()
{
    static std::function<void()> hook;
    return hook;
}

// The pixels of a file's bytes: our container decrypted with the key, anything else through
// SDL_image (main thread only: it sets itself up on first use). Logs why it fails.
std::optional<Image> decodeBytes(std::vector<std::uint8_t>&& bytes, const std::string& name, const TextureKey& key,
                                 bool hasKey)
{
    if (isTextureContainer(bytes)) {
        if (!hasKey) {
            log("TextureCache: \"%s\" is encrypted and no atlas key has been set", name.c_str());
            return std::nullopt;
        }
        return decodeTextureContainer(std::move(bytes), key, name);
    }
    return Image::decode(bytes, name);
}

} // namespace

// A batch of pictures decoding on worker threads, one each. The jobs do not move once the
// workers have started; each worker touches only its own job and the countdown.
struct TextureCache::PreloadBatch {
    struct Job {
        std::string name;
        std::string fullPath;
        std::optional<Image> image;
        std::vector<std::uint8_t> plainBytes; // a plain picture, decoded on the main thread
    };
    std::vector<Job> jobs;
    std::vector<std::thread> workers;
    // Workers that have not yet finished their job; zero means joining will hardly wait.
    std::atomic<std::size_t> running{0};

    void join()
    {
        for (std::thread& worker : workers)
            if (worker.joinable())
                worker.join();
    }
    // Destroying a thread that is still joinable ends the program, and the workers hold references
    // into this batch.
    ~PreloadBatch() { join(); }
};

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() = default;

TextureCache& TextureCache::getInstance()
{
    static TextureCache instance;
    return instance;
}

// The hook runs at the start of each worker, possibly on several threads at once. startPreload
// copies it, so a change affects later batches only.
void TextureCache::setPreloadWorkerHook(std::function<void()> hook)
{
    preloadWorkerHook() = std::move(hook);
}

// A name that is already a key wins over a file lookup, which lets textures stored under a
// caller's key be found. An unresolved name comes back unchanged and simply finds nothing.
std::string TextureCache::keyFor(const std::string& name) const
{
    if (m_textures.count(name))
        return name;
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(name);
    return fullPath.empty() ? name : fullPath;
}

Texture2D* TextureCache::keep(Image image, const std::string& name, const std::string& fullPath)
{
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    if (!texture)
        return nullptr;
    texture->setSourceName(name);
    // The file gives the same pixels again, so a renderer holding its copy may let ours go.
    texture->setPixelSource([fullPath, name, key = m_key, hasKey = hasEncryptionKey()]() -> std::optional<Image> {
        std::optional<std::vector<std::uint8_t>> bytes = FileUtils::getInstance().getDataFromFile(fullPath);
        if (!bytes) {
            log("TextureCache: cannot read image \"%s\" again", fullPath.c_str());
            return std::nullopt;
        }
        return decodeBytes(std::move(*bytes), name, key, hasKey);
    });
    m_textures[fullPath] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& filename)
{
    if (filename.empty()) {
        log("TextureCache: addImage with an empty file name");
        return nullptr;
    }
    // This catches caller's keys and full paths without a file lookup. A relative name gets its
    // second chance below, once resolved.
    if (auto it = m_textures.find(filename); it != m_textures.end())
        return it->second.get();
    FileUtils& files = FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(filename);
    if (fullPath.empty()) {
        log("TextureCache: cannot find image \"%s\"", filename.c_str());
        return nullptr;
    }
    // The file may already be in the pending batch. Finishing the whole batch puts its texture in
    // the map for the next lookup; if that job failed, the file is read again here and the failure
    // is logged.
    if (m_preload) {
        for (const PreloadBatch::Job& job : m_preload->jobs) {
            if (job.fullPath == fullPath) {
                finishPreload();
                break;
            }
        }
    }
    if (auto it = m_textures.find(fullPath); it != m_textures.end())
        return it->second.get();

    std::optional<std::vector<std::uint8_t>> bytes = files.getDataFromFile(fullPath);
    if (!bytes) {
        log("TextureCache: cannot read image \"%s\"", fullPath.c_str());
        return nullptr;
    }
    std::optional<Image> image = decodeBytes(std::move(*bytes), filename, m_key, hasEncryptionKey());
    // Drops what is left of the file's bytes before the texture is made.
    bytes.reset();
    if (!image)
        return nullptr;
    return keep(std::move(*image), filename, fullPath);
}

void TextureCache::preloadImages(const std::vector<std::string>& filenames)
{
    startPreload(filenames);
    finishPreload();
}

void TextureCache::startPreload(const std::vector<std::string>& filenames)
{
    // Finishing the earlier batch first puts its textures in the map, so the checks below skip
    // them.
    finishPreload();
    FileUtils& files = FileUtils::getInstance();
    auto batch = std::make_unique<PreloadBatch>();
    for (const std::string& name : filenames) {
        if (name.empty() || m_textures.count(name))
            continue;
        std::string fullPath = files.fullPathForFilename(name);
        if (fullPath.empty() || m_textures.count(fullPath))
            continue;
        // Different names can resolve to one path, and each path should get a single worker.
        bool duplicate = false;
        for (const PreloadBatch::Job& job : batch->jobs)
            duplicate = duplicate || job.fullPath == fullPath;
        if (!duplicate)
            batch->jobs.push_back(PreloadBatch::Job{name, std::move(fullPath), std::nullopt, {}});
    }
    // m_preload stays null here, so isPreloadDecoded reports true at once.
    if (batch->jobs.empty())
        return;
    // Workers get their own copies, so the main thread may change the key or the hook while they
    // run.
    const TextureKey key = m_key;
    const bool hasKey = hasEncryptionKey();
    const std::function<void()> hook = preloadWorkerHook();
    // Set in full before the first worker starts. Counting up during the loop could let an early
    // finisher bring it to zero while others are still to come.
    batch->running = batch->jobs.size();
    batch->workers.reserve(batch->jobs.size());
    for (PreloadBatch::Job& job : batch->jobs) {
        std::atomic<std::size_t>& running = batch->running;
        batch->workers.emplace_back([&job, &files, &running, key, hasKey, hook] {
            if (hook)
                hook();
            std::optional<std::vector<std::uint8_t>> bytes = files.getDataFromFile(job.fullPath);
            // A container without a key leaves the job empty, as does a failed read. Nothing is
            // stored for it, and a later addImage tries the file afresh.
            if (bytes && isTextureContainer(*bytes)) {
                if (hasKey)
                    job.image = decodeTextureContainer(std::move(*bytes), key, job.name);
            } else if (bytes) {
                job.plainBytes = std::move(*bytes);
            }
            // The release pairs with the acquire load in isPreloadDecoded, so whoever sees zero
            // also sees the workers' results.
            running.fetch_sub(1, std::memory_order_release);
        });
    }
    m_preload = std::move(batch);
}

bool TextureCache::isPreloadDecoded() const
{
    // True also when there is no batch. It covers the workers' part only: the textures are not in
    // the map until finishPreload runs.
    return !m_preload || m_preload->running.load(std::memory_order_acquire) == 0;
}

void TextureCache::finishPreload()
{
    if (!m_preload)
        return;
    // Taken out of the member first, so the batch no longer counts as pending while its textures
    // are made, and it is freed on return.
    std::unique_ptr<PreloadBatch> batch = std::move(m_preload);
    batch->join();
    for (PreloadBatch::Job& job : batch->jobs) {
        // Plain pictures are decoded here because their decoder must stay on the main thread.
        if (!job.image && !job.plainBytes.empty()) {
            job.image = Image::decode(job.plainBytes, job.name);
            job.plainBytes = {};
        }
        // A texture stored under this path since the batch started is kept, so pointers already
        // handed out stay the cached ones.
        if (job.image && !m_textures.count(job.fullPath))
            (void)keep(std::move(*job.image), job.name, job.fullPath);
        // Frees leftover pixels before the next picture is decoded.
        job.image.reset();
    }
}

// Such a texture gets no pixel source, so releasePixels leaves its pixels in place. An existing
// entry under the same key is replaced.
Texture2D* TextureCache::addImage(Image image, const std::string& key)
{
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    if (!texture)
        return nullptr;
    texture->setSourceName(key);
    m_textures[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = m_textures.find(keyFor(key));
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture)
        return;
    // The map is sorted by key, not by texture, so every entry is checked. erase returns the next
    // iterator, which keeps the loop valid.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    m_textures.erase(keyFor(key));
}

void TextureCache::removeAllTextures()
{
    // The batch is dropped without storing its pictures; otherwise a later finishPreload would
    // fill the map again after the clear. The workers have to end first.
    if (m_preload) {
        m_preload->join();
        m_preload.reset();
    }
    m_textures.clear();
}

void TextureCache::setEncryptionKeyPart(int index, std::uint32_t value)
{
    if (index < 0 || index > 3) {
        log("TextureCache: atlas key part index %d is outside 0-3; ignored", index);
        return;
    }
    m_key[static_cast<std::size_t>(index)] = value;
    // One bit per part: index 2 sets the value 4, and all four parts together give 15. Setting a
    // part again changes its value but not the mask.
    m_keyPartsSet |= 1u << index;
}

void TextureCache::clearEncryptionKey()
{
    m_key = {};
    m_keyPartsSet = 0;
}

} // namespace engine
