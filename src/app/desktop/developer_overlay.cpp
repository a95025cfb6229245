/*
 * Builds the overlay straight from the live objects on each call, keeping no copy of the tree.
 * drawDeveloperOverlay opens the window, prints the counters and passes each scene's roots to
 * objectNode, which recurses through the children. Pushed IDs and opened tree nodes are popped
 * again in reverse order, because ImGui's stacks have to balance.
 */
#include "app/desktop/developer_overlay.h"

#include <cstdio>

#include <imgui.h>

#include "app/world/world_view.h"
#include "platform/core/codecs.h"
#include "platform/engine/engine.h"

namespace garrison {

namespace {

// One object of the live tree: its name and shown state, its components with their fields as
// the console prints them, then its children.
void objectNode(const Object& o) {
    // The object's address is the ID, since every node below uses the same literal "object";
    // without it siblings would share one open state.
    ImGui::PushID(&o);
    const char* state =
        o.shown() ? "" : (o.activeSelf() ? " (hidden by a container)" : " (inactive)");
    // The label is formatted apart from the ID, so a changed name or state doesn't collapse the
    // node. A leaf still opens, to show its position.
    bool open = ImGui::TreeNodeEx(
        "object", o.children().empty() && o.components().empty() ? ImGuiTreeNodeFlags_Leaf : 0,
        "%s%s", o.name().c_str(), state);
    if (open) {
        glm::dvec3 p = o.position();
        ImGui::TextDisabled("position %.2f %.2f %.2f", p.x, p.y, p.z);
        for (const auto& c : o.components()) {
            const TypeInfo& t = c->type();
            ImGui::PushID(c.get());
            if (ImGui::TreeNodeEx("component", 0, "%s%s", t.name.c_str(),
                                  c->enabled() ? "" : " (disabled)")) {
                for (const FieldInfo& f : t.fields) {
                    // f.text can be empty, so this test has to come before the call below.
                    if (f.isShared || !f.text)
                        continue;
                    std::string v = f.text(c.get());
                    ImGui::BulletText("%s: %s", f.name.c_str(), v.c_str());
                }
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
        for (const Object* child : o.children())
            objectNode(*child);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

} // namespace

void drawDeveloperOverlay(const WorldView& world, Engine& engine, int width, int height) {
    if (!world.developer())
        return;
    // Placed only on appearing, so a window the user has moved stays put. At width 1280 it spans x
    // 850 to 1270, leaving a 10-point margin.
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(width) - 430.0f, 10.0f), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(420.0f, static_cast<float>(height) * 0.8f),
                             ImGuiCond_Appearing);
    if (ImGui::Begin("Developer (F1)")) {
        const RenderStats& s = world.stats();
        ImGui::Text("draw calls %d, triangles %lld, drawn %d, culled %d", s.drawCalls,
                    static_cast<long long>(s.triangles), s.drawn, s.culled);
        ImGui::Text("frame %llu, game time %.2f s, scale %.2f",
                    static_cast<unsigned long long>(engine.time().frame), engine.time().time,
                    static_cast<double>(engine.timeScale()));
        ImGui::Separator();
        auto scene = [](const Scene& s, const char* label) {
            if (ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_DefaultOpen, "%s (%s)", label,
                                  s.name().c_str())) {
                for (const Object* o : s.roots())
                    objectNode(*o);
                ImGui::TreePop();
            }
        };
        if (Scene* s = engine.currentScene())
            scene(*s, "scene");
        scene(engine.persistentScene(), "persistent");
    }
    // Begin needs its End even when it returned false for a collapsed window, unlike TreePop,
    // which belongs only to an open node.
    ImGui::End();
}

} // namespace garrison
