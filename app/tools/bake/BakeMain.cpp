// voxburg-bake: derives the building assets of a scene from its .vox models.
//   voxburg-bake inspect FILE.vox           one JSON line describing the file
//   voxburg-bake bake SCENE.json...         caches, baked meshes, palettes; the scenes' boxes and counts
//                                           (the models of one palette in all the files share a texture)
//   voxburg-bake preview OUT.png SCENE.json every model of the scene on one contact sheet
//   voxburg-bake fonts                      the glyph atlas of every font, next to it
// --assets DIR names the asset folder the scene's paths are relative to (default: the game's).
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>

#include "app/tools/bake/Bake.h"
#include "assets/AssetStore.h"
#include "log/Log.h"

int main(int argc, char** argv) {
    using namespace vb;
    CLI::App app{"voxburg-bake: caches, baked meshes and palettes for the buildings of a scene"};
    app.require_subcommand(1);
    std::string assets = AssetStore().Root().string();
    app.add_option("--assets", assets, "asset folder the scene's paths are relative to");

    std::string voxFile, sceneFile, pngFile;
    std::vector<std::string> bakeFiles;
    CLI::App* inspect = app.add_subcommand("inspect", "print a .vox file's models, scene grid and palette");
    inspect->add_option("file", voxFile, "the .vox file")->required();
    CLI::App* bakeCmd = app.add_subcommand("bake", "write the derived assets of every building of scenes");
    bakeCmd->add_option("scene", bakeFiles, "the scene and template files")->required();
    CLI::App* preview = app.add_subcommand("preview", "render every model of a scene to one PNG");
    preview->add_option("out", pngFile, "the PNG to write")->required();
    preview->add_option("scene", sceneFile, "the scene file")->required();
    CLI::App* fonts = app.add_subcommand("fonts", "write the glyph atlas of every font next to it");
    CLI11_PARSE(app, argc, argv);

    // The engine log would repeat what the tool reports itself.
    Log::SetThreshold(LogLevel::Warning);
    bake::Options options{assets, isatty(STDERR_FILENO) != 0};
    if (*inspect) {
        std::ifstream in(voxFile, std::ios::binary);
        if (!in) {
            std::cerr << voxFile << ": cannot open the file\n";
            return 1;
        }
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        std::string error;
        const auto summary = bake::Inspect(bytes, &error);
        if (!summary) {
            std::cerr << voxFile << ": " << error << "\n";
            return 1;
        }
        std::cout << *summary << "\n";
        return 0;
    }
    if (*fonts) return bake::BakeFonts(assets, std::cout, std::cerr);
    if (*bakeCmd)
        return bake::BakeScenes(std::vector<std::filesystem::path>(bakeFiles.begin(), bakeFiles.end()),
                                options, std::cout, std::cerr);
    return bake::PreviewScene(pngFile, sceneFile, options, std::cerr);
}
