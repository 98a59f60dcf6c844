/*
 * Page arithmetic without state: stepping past either end wraps round, clampPage stops at the
 * nearest valid page, and an empty list still has page 0.
 */
#include "album/AlbumPaging.h"

#include <algorithm>

int AlbumPaging::getPageCount(int count)
{
    return getLastPage(count) + 1;
}

int AlbumPaging::getLastPage(int count)
{
    // Subtracting 1 keeps a full page from opening another: 6 entries end on page 0, 7 on page 1.
    return count > 0 ? (count - 1) / kCellsPerPage : 0;
}

int AlbumPaging::getNextPage(int page, int count)
{
    return page + 1 > getLastPage(count) ? 0 : page + 1;
}

int AlbumPaging::getPreviousPage(int page, int count)
{
    return page - 1 < 0 ? getLastPage(count) : page - 1;
}

int AlbumPaging::getPageOf(int index)
{
    return index > 0 ? index / kCellsPerPage : 0;
}

int AlbumPaging::clampPage(int page, int count)
{
    return std::clamp(page, 0, getLastPage(count));
}
