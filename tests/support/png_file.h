#pragma once
// Reads the PNG files the runner and the headless backend write.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct PngPicture {
  int Width = 0, Height = 0;
  int Channels = 0;          // as stored: 1 for grey or palette indices, 3 for RGB, 4 for RGBA
  bool Indexed = false;      // palette indices, with their colours in PLTE
  int PaletteSize = 0;       // entries of PLTE
  std::vector<uint8_t> Indices;  // Indexed: Width x Height indices
  std::vector<uint8_t> Rgb;  // Width x Height x 3 bytes, rows top to bottom
};

// False with the reason in `error` when the file is missing or not a PNG.
bool ReadPng(const std::filesystem::path& path, PngPicture& picture, std::string* error = nullptr);
