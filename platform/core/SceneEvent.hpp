#pragma once
// Events wired in scene files: each entry calls an operation of a component on a scene object.
//   "OnLastEntityDied": [{"target": "#panel", "component": "GameOverPanel", "call": "Show"}]
// An entry may carry a fixed "arg"; without one, an operation that takes an argument receives the
// event's payload. Code may also listen through `listeners`.

#include "platform/core/Event.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Reflection.hpp"

#include <any>
#include <string>
#include <vector>

namespace platform {

struct SceneCall {
    Ref<GameObject> target;
    std::string component;
    std::string operation;
    std::any arg;
    bool hasArg = false;
};

template <class... P>
class SceneEventT {
public:
    std::vector<SceneCall> calls;
    Event<P...> listeners;

    void invoke(P... payload) const {
        const std::size_t n = calls.size();
        for (std::size_t i = 0; i < n && i < calls.size(); ++i) {
            const SceneCall& call = calls[i];
            GameObject* o = call.target.get();
            if (!o) continue;
            for (const auto& c : o->components()) {
                if (!c || !c->typeInfo() || c->typeInfo()->name != call.component) continue;
                const OperationInfo* op = c->typeInfo()->operation(call.operation);
                if (!op) break;
                if (call.hasArg) {
                    op->invoke(*c, call.arg);
                } else if constexpr (sizeof...(P) == 1) {
                    op->invoke(*c, op->argType.empty() ? std::any{} : std::any(payload...));
                } else {
                    op->invoke(*c, std::any{});
                }
                break;
            }
        }
        listeners.raise(payload...);
    }
    bool empty() const { return calls.empty() && listeners.empty(); }
};
using SceneEvent = SceneEventT<>;

void readSceneCalls(const Json& j, std::vector<SceneCall>& calls, LoadContext& ctx);
Json writeSceneCalls(const std::vector<SceneCall>& calls, WriteContext& ctx);

template <class... P>
struct FieldTraits<SceneEventT<P...>> {
    static std::string typeName() { return "event"; }
    static void read(const Json& j, SceneEventT<P...>& v, LoadContext& ctx) {
        readSceneCalls(j, v.calls, ctx);
    }
    static Json write(const SceneEventT<P...>& v, WriteContext& ctx) { return writeSceneCalls(v.calls, ctx); }
    static void copy(const SceneEventT<P...>& s, SceneEventT<P...>& d, CloneContext& ctx) {
        d.calls = s.calls;
        for (SceneCall& c : d.calls)
            if (GameObject* o = c.target.get()) c.target = ctx.map(o);
    }
};

} // namespace platform
