#pragma once
// A marker scenes may place on a mesh whose size they care about; it does nothing.

#include "platform/core/Component.hpp"

class GetMeshSize : public platform::Component {
public:
    static void reflect(platform::TypeBuilder<GetMeshSize>&) {}
};
