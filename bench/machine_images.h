#pragma once
// The game images the whole-machine benchmarks run, each written into a
// folder of its own: the busy program of workload/ and the demo game.

#include <cstdint>
#include <filesystem>
#include <string>

// The busy program (workload/machine-workload.bin) as the game ROM, with
// tiles that have a hole in every other pixel column, so that the reels
// show through, and striped reels. With `silentSoundChip` its one write to
// the sound generator's data port, OUT (0x31),A, becomes two NOPs, so the
// generator stays as reset: every period 0, the mixer open, every volume 0.
bool PrepareWorkloadImage(const std::filesystem::path& workload, const std::filesystem::path& dir,
                          bool silentSoundChip, std::string& error);

// The demo's image; with `everyPollRound` its wait for the NMI rewritten
// (DefeatPollShortcut) and the image packed again.
bool PrepareDemoImage(const std::filesystem::path& demoImage, const std::filesystem::path& dir,
                      bool everyPollRound, std::string& error);

// The demo's wait for the NMI at 0x0080 of `program`,
//     LD A,(flag) / OR A / JR Z,back / XOR A / LD (flag),A / RET,
// as LD HL,flag / LD A,(HL) / OR A / JR Z,back / XOR A / LD (HL),A / RET:
// the same in 10 of its 11 bytes, a loop the CPU's poll-loop shortcut does
// not take (it wants LD A,(nn) where the jump lands).
bool DefeatPollShortcut(uint8_t* program, std::string& error);
