/*
 * Holds the translated words of the help pages as two fixed tables, one for the garden book and
 * one for the house book, and looks a page up by book, index and language. The row order is the
 * only link to the pages drawn elsewhere: row 0 is the page numbered 1, so a row moved here puts
 * its words under another page's picture. The texts are string literals, so the returned pointers
 * stay valid for the whole run and callers neither copy nor free them.
 */
#include "HelpPageTexts.h"

#include <array>
#include <cstddef>

namespace assetgen {

namespace {

// Rows are filled by position, so each one lists Traditional Chinese, then Simplified Chinese,
// then English. The three members have the same type, and the compiler would accept swapped
// languages without a word.
struct Translated {
    HelpPageText tc;
    HelpPageText sc;
    HelpPageText en;
};

// One row for each page of gardenPages(), in the same order. The size is part of the type: an
// eleventh row needs the 10 changed, while a missing row would be left with null texts, which the
// callers skip.
const std::array<Translated, 10> kGarden = {{
    {{"歡迎來到貓咪釣魚池！", "池塘周圍有6個釣魚場。讓要好的貓咪去釣魚，牠就會釣到貓咪回來。和許多貓咪成為好朋友吧。"},
     {"欢迎来到猫咪钓鱼池！", "池塘周围有6个钓鱼场。让要好的猫咪去钓鱼，它就会钓到猫咪回来。和许多猫咪成为好朋友吧。"},
     {"Welcome to the cat fishing pond!", "There are 6 fishing spots around the pond. Send a cat friend fishing and it will fish up a cat. Make friends with lots of cats!"}},
    {{"選擇去釣魚的貓咪", "點一下空著的釣魚場，就會出現可以去釣魚的貓咪。選好貓咪，再點一下空著的釣魚場吧。派去的貓咪不同，釣到的貓咪也不同。"},
     {"选择去钓鱼的猫咪", "点一下空着的钓鱼场，就会出现可以去钓鱼的猫咪。选好猫咪，再点一下空着的钓鱼场吧。派去的猫咪不同，钓到的猫咪也不同。"},
     {"Choose a cat to go fishing", "Tap an empty fishing spot to see the cats that can go fishing. Choose a cat, then tap the empty spot again. Different cats bring back different cats."}},
    {{"等待上鉤", "貓咪到了釣魚場，就會出現貓咪的圖示。隨著時間圖示裡的水會慢慢積滿，滿了之後就會出現「！」，表示釣到東西了。"},
     {"等待上钩", "猫咪到了钓鱼场，就会出现猫咪的图标。随着时间图标里的水会慢慢积满，满了之后就会出现「！」，表示钓到东西了。"},
     {"Waiting for a bite", "When a cat reaches its spot, its icon appears. The water in the icon slowly fills up, and when it is full a \"!\" shows that something has bitten."}},
    {{"拉起釣竿", "出現「！」時，釣竿會搖晃，還會出現紅色箭頭。把釣竿往下滑動拉起來吧。等著的貓咪會一起被釣上來。"},
     {"拉起钓竿", "出现「！」时，钓竿会摇晃，还会出现红色箭头。把钓竿往下滑动拉起来吧。等着的猫咪会一起被钓上来。"},
     {"Pull up the rod", "When the \"!\" appears, the rod shakes and a red arrow shows. Swipe the rod down to pull it up. The waiting cats are fished up together."}},
    {{"白銀魚和黃金魚", "釣到的貓咪會帶白銀魚當作伴手禮。越稀有的貓咪帶得越多！有時還會帶黃金魚。"},
     {"白银鱼和黄金鱼", "钓到的猫咪会带白银鱼当作伴手礼。越稀有的猫咪带得越多！有时还会带黄金鱼。"},
     {"Silver fish and gold fish", "Cats you fish up bring silver fish as a gift. The rarer the cat, the more it brings! Sometimes they bring gold fish too."}},
    {{"湖主來了", "去釣魚的貓咪有時會帶湖主回來。在湖主的卡片之後選一份飯給牠，說不定就會和你成為好朋友。"},
     {"湖主来了", "去钓鱼的猫咪有时会带湖主回来。在湖主的卡片之后选一份饭给它，说不定就会和你成为好朋友。"},
     {"A pond lord has come", "Sometimes a fishing cat brings back a pond lord. After its card, choose some food to give it, and it may become your friend."}},
    {{"湖主喜歡的飯", "每位湖主都有喜歡的飯。給牠喜歡的飯，就更容易成為好朋友。"},
     {"湖主喜欢的饭", "每位湖主都有喜欢的饭。给它喜欢的饭，就更容易成为好朋友。"},
     {"A pond lord's favourite food", "Every pond lord has a favourite food. Give it that food and it is more likely to become your friend."}},
    {{"來拍照吧", "選單裡的「拍照」會進入拍照模式。點一下有標記的貓咪就會出現框框，再點一下框框來拍照，把美好的一張留在相簿裡吧。"},
     {"来拍照吧", "菜单里的「拍照」会进入拍照模式。点一下有标记的猫咪就会出现框框，再点一下框框来拍照，把美好的一张留在相册里吧。"},
     {"Let's take photos", "\"Photo\" in the menu starts photo mode. Tap a marked cat to show a frame, then tap the frame to take a photo and keep the best ones in the album."}},
    {{"選擇釣魚地點", "可以從地圖選擇要去釣魚的地點。每個地點能遇到的貓咪和湖主都不一樣。換地點時，正在釣魚的貓咪會回來。"},
     {"选择钓鱼地点", "可以从地图选择要去钓鱼的地点。每个地点能遇到的猫咪和湖主都不一样。换地点时，正在钓鱼的猫咪会回来。"},
     {"Choose a fishing spot", "Choose where to fish on the map. Each spot has its own cats and pond lords. When you move, the cats fishing now come back."}},
    {{"商店", "在商店裡可以用白銀魚或黃金魚購買湖主的飯和房間的家具。"},
     {"商店", "在商店里可以用白银鱼或黄金鱼购买湖主的饭和房间的家具。"},
     {"The shop", "In the shop you can buy food for the pond lords and furniture for the house with silver fish or gold fish."}},
}};

// One row for each page of housePages(), in the same order and under the same size rule as the
// garden table.
const std::array<Translated, 5> kHouse = {{
    {{"貓咪小屋", "釣魚時遇到的貓咪都會聚集在貓咪小屋。往下捲動，還能見到住在深處的貓咪。"},
     {"猫咪小屋", "钓鱼时遇到的猫咪都会聚集在猫咪小屋。往下滚动，还能见到住在深处的猫咪。"},
     {"The cat house", "The cats you meet while fishing all gather in the cat house. Scroll down to meet the cats that live deeper down."}},
    {{"來餵飯吧", "按住飯的按鈕，拖到貓咪那裡。貓咪就會大口大口地吃起來。"},
     {"来喂饭吧", "按住饭的按钮，拖到猫咪那里。猫咪就会大口大口地吃起来。"},
     {"Let's feed them", "Press and hold the food button and drag it to a cat. The cat will tuck right in."}},
    {{"吃飯的量表", "每吃一次飯，貓咪的量表就會累積。剛吃過的貓咪肚子很飽，會打個嗝。過5分鐘就又能吃了。"},
     {"吃饭的量表", "每吃一次饭，猫咪的量表就会累积。刚吃过的猫咪肚子很饱，会打个嗝。过5分钟就又能吃了。"},
     {"The meal gauge", "Every meal fills up a cat's gauge. A cat that has just eaten is full and gives a little burp. After 5 minutes it can eat again."}},
    {{"小貓要出生了", "量表滿了之後，就會生下小貓。小貓會在貓咪身邊游來游去，也可以在圖鑑裡看到。"},
     {"小猫要出生了", "量表满了之后，就会生下小猫。小猫会在猫咪身边游来游去，也可以在图鉴里看到。"},
     {"A kitten is on its way", "When the gauge is full, a kitten is born. The kitten swims around beside its mother, and you can see it in the book too."}},
    {{"小屋的照片", "按下相機按鈕進入拍照模式。點一下貓咪，再點一下出現的框框，就能把那隻貓咪的照片留在相簿裡。用大照片按鈕，可以拍下整個小屋。"},
     {"小屋的照片", "按下相机按钮进入拍照模式。点一下猫咪，再点一下出现的框框，就能把那只猫咪的照片留在相册里。用大照片按钮，可以拍下整个小屋。"},
     {"House photos", "Press the camera button for photo mode. Tap a cat, then tap the frame that appears to keep that cat's photo in the album. The big photo button takes a picture of the whole house."}},
}};

} // namespace

// Picks the table by book, checks the index against that table's own size, then picks the column
// by language code.
HelpPageText helpPageText(bool house, int index, const std::string& language)
{
    const std::size_t count = house ? kHouse.size() : kGarden.size();
    // The sign is tested before the cast because a negative int would turn into a huge unsigned
    // value. Index 5 is past the end of the house table but still a valid garden page.
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        return {nullptr, nullptr};
    // Both branches are elements of the same const type, so this binds to the table row itself
    // without copying it.
    const Translated& page = house ? kHouse[static_cast<std::size_t>(index)] : kGarden[static_cast<std::size_t>(index)];
    if (language == "en")
        return page.en;
    // Simplified Chinese is the fallback: a code other than "en" and "tc" ends up here, with no
    // error for an unknown language.
    return language == "tc" ? page.tc : page.sc;
}

} // namespace assetgen
