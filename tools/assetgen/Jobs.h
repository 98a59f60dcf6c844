#pragma once

#include "AssetSink.h"
#include "MasterData.h"

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// One run of the generator: the content it draws from and where the results go.
struct Context {
    const MasterData& data;
    AssetSink& sink;
};

// Independent pieces of work; the generator runs them on several threads.
using JobList = std::vector<std::function<void()>>;

// One flat picture a painter draws at its own size.
struct PictureJob {
    std::string path;
    int width;
    int height;
    std::function<void(cairo_t*)> paint;
};
// Queues one job per picture: it is drawn, written under its path and shown on the contact sheet
// in `section`, in order from `firstOrder`.
void addPictureJobs(Context& context, JobList& jobs, const std::vector<PictureJob>& pictures,
                    const std::string& section, int firstOrder);

// Each group of pictures adds its jobs (CatJobs.cpp, FriendPainter.cpp, ...).
void addCatJobs(Context& context, JobList& jobs);
void addFriendJobs(Context& context, JobList& jobs);
void addItemJobs(Context& context, JobList& jobs);
void addEffectJobs(Context& context, JobList& jobs);
void addInterfaceJobs(Context& context, JobList& jobs);
void addHelpJobs(Context& context, JobList& jobs);
void addSoundJobs(Context& context, JobList& jobs);
// The house tank and the gacha scene (HouseJobs.cpp, GachaJobs.cpp).
void addHouseJobs(Context& context, JobList& jobs);
void addGachaJobs(Context& context, JobList& jobs);
// The album, the photo popups and the help books' buttons (AlbumJobs.cpp).
void addAlbumJobs(Context& context, JobList& jobs);
// The map, spot card, shop, theme lists, gold purchases and common dialogs (ShopJobs.cpp).
void addShopJobs(Context& context, JobList& jobs);
void addFieldScreenJobs(Context& context, JobList& jobs);
// The landing screens' own pieces (LandingJobs.cpp).
void addLandingJobs(Context& context, JobList& jobs);
// The books, the login bonus and the news screen (CatalogueJobs.cpp).
void addCatalogueJobs(Context& context, JobList& jobs);
// The desktop icon in every size the install puts into the icon theme (AppIconJobs.cpp).
void addAppIconJobs(Context& context, JobList& jobs);
// The menu, the settings and their small screens (MenuJobs.cpp).
void addMenuJobs(Context& context, JobList& jobs);
// The data transfer's popups (TransferJobs.cpp).
void addTransferJobs(Context& context, JobList& jobs);

// Which atlas a cat's frames go to: the first half of the table in "cats/cat1", the rest in
// "cats/cat2", so that the two textures stay about the same size.
std::string catAtlasFor(std::size_t index, std::size_t count);

} // namespace assetgen
