#pragma once
// A material: a shader name, named colour properties ("_BaseColor", "_Color", "_EmissionColor", ...)
// and keywords ("_EMISSION"). Materials loaded from assets are shared; a renderer's own instances are
// copies (see MeshRenderer).

#include "platform/core/Asset.hpp"
#include "platform/core/Math.hpp"

#include <map>
#include <set>
#include <string>

namespace platform {

class Material : public Asset {
public:
    enum class Shader { Lit, Unlit };

    Material() = default;
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    Shader shader() const { return shader_; }
    void setShader(Shader s) { shader_ = s; }

    bool hasColor(const std::string& property) const { return colors_.count(property) > 0; }
    /// The colour of a property; white when the material has none of that name.
    Color color(const std::string& property) const;
    void setColor(const std::string& property, const Color& c);
    /// The base colour: "_BaseColor", else "_Color", else white.
    Color mainColor() const { return main_; }

    void enableKeyword(const std::string& k) { keywords_.insert(k); }
    void disableKeyword(const std::string& k) { keywords_.erase(k); }
    bool isKeywordEnabled(const std::string& k) const { return keywords_.count(k) > 0; }

    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::set<std::string>& keywords() const { return keywords_; }

    /// Emission that the lit shader adds: the emission colour when "_EMISSION" is on, else black.
    Color emission() const;

    /// Texture (PNG path under assets/) of the unlit shader, if any.
    const std::string& texture() const { return texture_; }
    void setTexture(std::string t) { texture_ = std::move(t); }

private:
    Shader shader_ = Shader::Lit;
    std::map<std::string, Color> colors_;
    /// mainColor, kept up to date by setColor: every drawn sub-mesh asks for it each frame.
    Color main_ = Color::white();
    std::set<std::string> keywords_;
    std::string texture_;
};

} // namespace platform
