#pragma once

// Paging of the album and the album detail: six cells to a page, pages counted from 0.
class AlbumPaging {
public:
    static constexpr int kCellsPerPage = 6;

    // Pages for `count` entries; 1 when there are none.
    static int getPageCount(int count);
    // The last page, (count - 1) / 6; 0 when there are none.
    static int getLastPage(int count);
    // The page after `page`, back to 0 after the last.
    static int getNextPage(int page, int count);
    // The page before `page`, round to the last from 0.
    static int getPreviousPage(int page, int count);
    // The page that holds the entry at `index` (0 for a negative index).
    static int getPageOf(int index);
    // `page` brought back into 0 ... last page (after entries were removed).
    static int clampPage(int page, int count);
    // The entry shown by cell `slot` (0-5) of `page`.
    static int getIndex(int page, int slot) { return page * kCellsPerPage + slot; }
};
