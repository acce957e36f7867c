/*
 * The string resource that holds the address of the maker's web page,
 * which the closing page's button opens. Plain C preprocessor text: windres
 * and the program include it.
 */
#ifndef QUENLAT_MAKER_WEB_PAGE_H
#define QUENLAT_MAKER_WEB_PAGE_H

#define IDS_MAKER_WEB_PAGE 900

#endif
