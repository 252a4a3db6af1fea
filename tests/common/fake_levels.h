#pragma once
// A level source in memory for tests of the board model: the texts of the
// series' levels, of the packs' levels and of single files, as the test puts
// them in, and every level the board asked for, in order.

#include "board/level/levelsource.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testfiles {

struct FakeLevels : pelgrove::board::LevelSource {
    std::map<int, QByteArray> series;
    std::map<std::pair<QString, int>, QByteArray> packs;
    std::map<QString, QByteArray> files;
    // "series 1", "pack Name 2", "file /path".
    std::vector<std::string> asked;

    std::optional<QByteArray> seriesLevel(int n) override {
        asked.push_back("series " + std::to_string(n));
        return find(series, n);
    }
    std::optional<QByteArray> packLevel(const QString& pack, int n) override {
        asked.push_back("pack " + pack.toStdString() + " " + std::to_string(n));
        return find(packs, std::pair(pack, n));
    }
    std::optional<QByteArray> singleFile(const QString& path) override {
        asked.push_back("file " + path.toStdString());
        return find(files, path);
    }

private:
    template <class Map, class Key>
    static std::optional<QByteArray> find(const Map& map, const Key& key) {
        const auto it = map.find(key);
        if (it == map.end()) return std::nullopt;
        return it->second;
    }
};

}  // namespace testfiles
