#pragma once
// Builds a game image file from its three raw parts, in the layout that
// LoadGameImage reads (data/game_image.h).

#include <cstdint>
#include <string>
#include <vector>

// Pads each part with zeros to its destination's size, packs the three in
// order and scrambles the result by offset. Returns false, with `error`
// naming the part or the value at fault, when a part is longer than its
// destination or the packed image would be longer than a game image can be;
// `failedPart` (if given) then says which: 0 ROM, 1 reels, 2 tiles, 3 the image.
bool BuildGameImage(const std::vector<uint8_t>& rom, const std::vector<uint8_t>& reels,
                    const std::vector<uint8_t>& tiles, std::vector<uint8_t>& image, std::string& error,
                    int* failedPart = nullptr);
