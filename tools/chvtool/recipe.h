#pragma once
// Recipes: the text form of a sound. A recipe is a TOML file with a [format] table, up to ten
// [[sample]] tables (a WAV file, or one of our generators with its parameters and seed) and up
// to fifteen [[rule]] tables whose keys are the rule fields by name (nextA, pctA, ...,
// grainLen). Rules may carry a label, and nextA/nextB/nextC may name a rule by its label;
// sampleNo may name a sample by its name. Building a recipe gives the bytes of a .chv file.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/chv_file.h"
#include "tools/chvtool/diagnostics.h"
#include "tools/chvtool/wav_io.h"

namespace chv::tool {

struct BuiltSound {
  ChvFile file;                          // as the loader reads it back
  std::vector<uint8_t> bytes;            // the .chv file
  std::vector<std::string> ruleLabels;   // per rule, "" where none
  std::vector<std::string> sampleNames;  // per sample, "" where none
};

// Reads and builds the recipe at `path`; WAV paths in it are relative to its folder. Problems
// go to diags, each with its file and line; false when any of them is an error.
bool BuildRecipeFile(const std::string& path, BuiltSound& out, Diagnostics& diags);

// How the samples' audio files are read: ReadAudioFile, or something that gives the same
// frames (the importer builds a recipe several times and keeps what it read the first time).
using AudioReader = std::function<bool(const std::string& path, Pcm& out, std::string& error,
                                       const WindowChooser& chooseWindow)>;

// The same from text: `name` is used in messages, `baseDir` for WAV paths; `reader` (when set)
// reads the samples' files instead of ReadAudioFile.
bool BuildRecipeText(std::string_view text, const std::string& name, const std::string& baseDir,
                     BuiltSound& out, Diagnostics& diags, const AudioReader& reader = {});

}  // namespace chv::tool
