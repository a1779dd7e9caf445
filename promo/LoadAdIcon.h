#pragma once
// The icon prefetcher: when the promotion flow ends, downloads every listed icon into the icon
// cache, in list order, one at a time. Its object, "LoadAdIcon", survives scene changes, so a
// later walk continues where the previous one stopped.
#include <string>

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/tasks.h"

class LoadAdIcon : public engine::Component {
public:
    int iterateicon = 0;  // the next list entry to prefetch
    std::string tempaddpackage;
    std::string url;

    void awake() override;
    void loadAddsicon();
    engine::Task Temp_atbackend_GetAddPackage();

    static void reflect(engine::TypeBuilder<LoadAdIcon>& t) {
        t.op("loadAddsicon", &LoadAdIcon::loadAddsicon).op("Temp_atbackend_GetAddPackage", &LoadAdIcon::Temp_atbackend_GetAddPackage);
    }
};
