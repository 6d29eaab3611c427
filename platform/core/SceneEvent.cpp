/*
 * Converts event entries between scene JSON and SceneCall lists. Reading looks up the target,
 * component type and operation at load time, so a misspelt name is reported then and not when the
 * event is raised. A bad entry is left out while the others are kept.
 */
#include "platform/core/SceneEvent.hpp"

namespace platform {

void readSceneCalls(const Json& j, std::vector<SceneCall>& calls, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.error("expected a list of {\"target\", \"component\", \"call\"} entries");
        return;
    }
    // The new list replaces the old one, so an override on a template instance drops the calls
    // cloned from the template. Input that is not a list leaves the old calls in place.
    calls.clear();
    for (const Json& e : j) {
        if (!e.is_object() || !e.contains("target") || !e.contains("component") || !e.contains("call") ||
            !e["target"].is_string() || !e["component"].is_string() || !e["call"].is_string()) {
            ctx.error("an event entry needs \"target\", \"component\" and \"call\"");
            continue;
        }
        SceneCall call;
        GameObject* o = ctx.resolveObject(e["target"].get<std::string>());
        if (!o) continue;
        call.target = o;
        call.component = e["component"].get<std::string>();
        call.operation = e["call"].get<std::string>();
        const TypeInfo* info = nullptr;
        for (const auto& c : o->components())
            if (c && c->typeInfo() && c->typeInfo()->name == call.component) info = c->typeInfo();
        if (!info) {
            ctx.error("\"" + e["target"].get<std::string>() + "\" has no " + call.component);
            continue;
        }
        const OperationInfo* op = info->operation(call.operation);
        if (!op) {
            ctx.error(call.component + " has no operation \"" + call.operation + "\"");
            continue;
        }
        if (e.contains("arg")) {
            if (op->argType.empty()) {
                ctx.error(call.component + "." + call.operation + " takes no argument");
                continue;
            }
            // Parsed once, at load; hasArg then makes invoke pass this value instead of the
            // event's payload.
            call.arg = op->parseArg(e["arg"], ctx);
            call.hasArg = true;
        }
        calls.push_back(std::move(call));
    }
}

Json writeSceneCalls(const std::vector<SceneCall>& calls, WriteContext& ctx) {
    Json a = Json::array();
    for (const SceneCall& c : calls)
        a.push_back(
            {{"target", ctx.objectRef(c.target.get())}, {"component", c.component}, {"call", c.operation}});
    return a;
}

} // namespace platform
