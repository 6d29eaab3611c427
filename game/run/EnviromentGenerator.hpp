#pragma once
// Lines both sides of the street with houses laid edge to edge and scatters decorations outside
// the rows, from randomly chosen templates, once when the scene starts.

#include "platform/core/Component.hpp"

#include <vector>

class EnviromentGenerator : public platform::Component {
public:
    std::vector<platform::TemplateRef> houses;
    std::vector<platform::TemplateRef> enviromentObjects;
    platform::Ref<platform::GameObject> leftStartTransform;
    platform::Ref<platform::GameObject> rightStartTransform;
    float enviromentObjectOffset = 0;
    int envObjectDistance = 50;
    int variance = 20;
    /// Length of the rows along x; once the houses are placed, the absolute end x.
    float endPosX = 0;
    float currentX = 0;

    static void reflect(platform::TypeBuilder<EnviromentGenerator>& t);

    void start() override;

    void instantiateHouses();
    void instantiateEnviromentObjects();
};

/// Width along world x of the bounds of the first mesh renderer in the object or its children.
float meshSizeX(const platform::GameObject& object);
