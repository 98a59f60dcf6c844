#include "engine/render/TextureCache.h"

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

#include <optional>
#include <thread>

namespace engine {

TextureCache& TextureCache::getInstance()
{
    static TextureCache instance;
    return instance;
}

std::string TextureCache::keyFor(const std::string& name) const
{
    if (m_textures.count(name))
        return name;
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(name);
    return fullPath.empty() ? name : fullPath;
}

Texture2D* TextureCache::addImage(const std::string& filename)
{
    if (filename.empty()) {
        log("TextureCache: addImage with an empty file name");
        return nullptr;
    }
    if (auto it = m_textures.find(filename); it != m_textures.end())
        return it->second.get();
    FileUtils& files = FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(filename);
    if (fullPath.empty()) {
        log("TextureCache: cannot find image \"%s\"", filename.c_str());
        return nullptr;
    }
    if (auto it = m_textures.find(fullPath); it != m_textures.end())
        return it->second.get();

    std::optional<std::vector<std::uint8_t>> bytes = files.getDataFromFile(fullPath);
    if (!bytes) {
        log("TextureCache: cannot read image \"%s\"", fullPath.c_str());
        return nullptr;
    }
    std::optional<Image> image;
    if (isTextureContainer(*bytes)) {
        if (!hasEncryptionKey()) {
            log("TextureCache: \"%s\" is encrypted and no atlas key has been set", filename.c_str());
            return nullptr;
        }
        image = decodeTextureContainer(*bytes, m_key, filename);
    } else {
        image = Image::decode(*bytes, filename);
    }
    if (!image)
        return nullptr;
    Texture2D* texture = Texture2D::createWithImage(std::move(*image));
    if (!texture)
        return nullptr;
    texture->setSourceName(filename);
    m_textures[fullPath] = texture;
    return texture;
}

void TextureCache::preloadImages(const std::vector<std::string>& filenames)
{
    struct Job {
        std::string name;
        std::string fullPath;
        std::optional<Image> image;
        std::vector<std::uint8_t> plainBytes; // a plain picture, decoded on this thread
    };
    FileUtils& files = FileUtils::getInstance();
    std::vector<Job> jobs;
    for (const std::string& name : filenames) {
        if (name.empty() || m_textures.count(name))
            continue;
        std::string fullPath = files.fullPathForFilename(name);
        if (fullPath.empty() || m_textures.count(fullPath))
            continue;
        bool duplicate = false;
        for (const Job& job : jobs)
            duplicate = duplicate || job.fullPath == fullPath;
        if (!duplicate)
            jobs.push_back(Job{name, std::move(fullPath), std::nullopt, {}});
    }
    const TextureKey key = m_key;
    const bool hasKey = hasEncryptionKey();
    std::vector<std::thread> workers;
    workers.reserve(jobs.size());
    for (Job& job : jobs) {
        workers.emplace_back([&job, &files, key, hasKey] {
            const std::optional<std::vector<std::uint8_t>> bytes = files.getDataFromFile(job.fullPath);
            if (!bytes)
                return;
            if (isTextureContainer(*bytes)) {
                if (hasKey)
                    job.image = decodeTextureContainer(*bytes, key, job.name);
            } else {
                // SDL_image sets itself up on first use, which is not safe from two threads.
                job.plainBytes = std::move(*bytes);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (Job& job : jobs) {
        if (!job.image && !job.plainBytes.empty())
            job.image = Image::decode(job.plainBytes, job.name);
        if (!job.image)
            continue;
        Texture2D* texture = Texture2D::createWithImage(std::move(*job.image));
        if (!texture)
            continue;
        texture->setSourceName(job.name);
        m_textures[job.fullPath] = texture;
    }
}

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
    m_textures.clear();
}

void TextureCache::setEncryptionKeyPart(int index, std::uint32_t value)
{
    if (index < 0 || index > 3) {
        log("TextureCache: atlas key part index %d is outside 0-3; ignored", index);
        return;
    }
    m_key[static_cast<std::size_t>(index)] = value;
    m_keyPartsSet |= 1u << index;
}

void TextureCache::clearEncryptionKey()
{
    m_key = {};
    m_keyPartsSet = 0;
}

} // namespace engine
