#pragma once

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureContainer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Textures by file, loaded once. Files are found through FileUtils' search paths; PNG and JPEG
// decode through SDL2_image, and our encrypted container (TextureContainer.h, detected by its
// magic whatever the file's name) decrypts with the key handed over in four parts beforehand.
// A texture is keyed by its resolved full path; every look-up also accepts the name it was
// loaded by. The cache keeps each texture until it is removed. Main thread only.
class TextureCache {
public:
    static TextureCache& getInstance();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture for the file, loading it on first use; nullptr with one log line when the
    // file is missing, unreadable, or an encrypted file fails (no key, wrong key, damage).
    Texture2D* addImage(const std::string& filename);
    // Reads, decrypts, inflates and checks the named images on worker threads, one each, and
    // keeps those that decode as textures (made here, on the calling thread), so that the
    // addImage calls that follow find them. Names already loaded are skipped; one that is
    // missing or does not decode is left for addImage, which reports it. Main thread.
    // preloadImages waits for the workers; startPreload returns at once and finishPreload
    // (waiting for what is still decoding) makes the textures, so the frames in between go on.
    // A second startPreload finishes the first batch before it starts; addImage of a name that
    // is still decoding and removeAllTextures wait for the batch too.
    void preloadImages(const std::vector<std::string>& filenames);
    void startPreload(const std::vector<std::string>& filenames);
    // True when no batch is decoding any more (or none was started): finishPreload will not wait.
    bool isPreloadDecoded() const;
    bool hasPendingPreload() const { return m_preload != nullptr; }
    void finishPreload();
    // Runs at the start of every preload worker, on that thread (nullptr: none). For tests
    // that hold the decoding back while they step the frames.
    static void setPreloadWorkerHook(std::function<void()> hook);
    // Puts an image made in memory under `key` (replacing what was there) and returns it.
    Texture2D* addImage(Image image, const std::string& key);

    // nullptr when not loaded.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    std::size_t getTextureCount() const { return m_textures.size(); }

    // The 128-bit key of the encrypted atlases, as four 32-bit parts, index 0 to 3 (XXTEA key
    // words), handed over at start-up before the atlases load. An index outside 0-3 is ignored
    // with a log line.
    void setEncryptionKeyPart(int index, std::uint32_t value);
    // Forgets the key (all four parts must be set again).
    void clearEncryptionKey();
    bool hasEncryptionKey() const { return m_keyPartsSet == 0xF; }

private:
    struct PreloadBatch;

    TextureCache();
    ~TextureCache();

    std::string keyFor(const std::string& name) const;
    // Makes the texture of a file's pixels and keeps it under fullPath.
    Texture2D* keep(Image image, const std::string& name, const std::string& fullPath);

    std::map<std::string, RefPtr<Texture2D>> m_textures;
    TextureKey m_key{};
    unsigned m_keyPartsSet = 0;
    std::unique_ptr<PreloadBatch> m_preload;
};

} // namespace engine
