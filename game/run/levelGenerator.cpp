/*
 * Puts an icon on the road bar for each customer whose cargo type has one, at a place scaled from
 * the customer's x between the courier and the finish line. awake empties the shared lists, start
 * maps cargo types to icon templates, and the routine it launches waits briefly before it reads
 * inGameCustomer. Customers therefore have to be listed after awake and before that wait ends. The
 * same routine finally counts the customers by cargo type.
 */
#include "game/run/levelGenerator.hpp"

#include "game/build/UIBlock.hpp"
#include "game/flow/levelManager.hpp"
#include "game/run/Customer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Template.hpp"
#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

platform::Ref<levelGenerator> levelGenerator::instance;

namespace {
// Bar units between two neighbouring icons' rims.
constexpr float kIconMargin = 12.0f;

// Returns the courier and writes the finish line through the pointer, both from the first level
// manager found among the roots. With no manager the pointer's target is left untouched, so the
// caller sets it to null beforehand.
const platform::GameObject* findLevelManagerCourier(std::span<platform::GameObject* const> roots,
                                                    const platform::GameObject** finish) {
    for (platform::GameObject* root : roots)
        if (const levelManager* level = root->getComponentInChildren<levelManager>(true)) {
            *finish = level->finishLine.get();
            return level->player.get();
        }
    return nullptr;
}
} // namespace

void levelGenerator::reflect(platform::TypeBuilder<levelGenerator>& t) {
    t.requiredField("customerBlocksPrefabs", &levelGenerator::customerBlocksPrefabs)
        .requiredField("UIBlocks", &levelGenerator::UIBlocks)
        .field("UIStartPos", &levelGenerator::UIStartPos)
        .field("UIEndPos", &levelGenerator::UIEndPos)
        .field("UIRoad", &levelGenerator::UIRoad)
        .field("goalPointNumber", &levelGenerator::goalPointNumber)
        .op("countInGameBlocks", &levelGenerator::countInGameBlocks)
        // The road bar divides by the distance from the courier's start to the finish line.
        .sceneCheck([](const levelGenerator&, std::span<platform::GameObject* const> roots) -> std::string {
            const platform::GameObject* finish = nullptr;
            const platform::GameObject* courier = findLevelManagerCourier(roots, &finish);
            if (!courier || !finish) return {};
            // Only exact equality is reported; a very short road passes.
            if (courier->transform().position().x == finish->transform().position().x)
                return "the courier starts at the finish line's x, so the road bar has no length";
            return {};
        });
}

// Pushes icons apart until neighbours are at least gap from each other, and returns them in the
// order they came in. Icons move only towards larger values and the lowest stays put: 30, 10, 12
// with gap 20 becomes 50, 10, 30.
std::vector<float> levelGenerator::spreadIcons(std::vector<float> along, float gap) {
    std::vector<std::size_t> order(along.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting indices leaves the caller's order intact, and the stable sort lets icons at equal
    // places keep their order: 5, 5 with gap 10 becomes 5, 15.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return along[a] < along[b]; });
    for (std::size_t k = 1; k < order.size(); ++k)
        along[order[k]] = std::max(along[order[k]], along[order[k - 1]] + gap);
    return along;
}

void levelGenerator::awake() {
    // The first generator to wake keeps the place; a later one does not replace it.
    if (!instance) instance = this;
    inGameCustomer.clear();
    blockPrefabAssociation.clear();
    blockInLevelCounter.clear();
    countInGameBlocks();
}

void levelGenerator::start() {
    for (const platform::TemplateRef& icon : UIBlocks) {
        const platform::Template* t = icon.get();
        const UIBlock* block = t ? t->root().getComponent<UIBlock>() : nullptr;
        // If two icons share a type, the later one in UIBlocks wins.
        if (block) blockPrefabAssociation[block->type] = icon;
    }
    startRoutine(createUIRoad());
}

// Adds to the counts already held, so a second call over the same customers would double them. The
// call in awake meets an emptied list and adds nothing, which leaves the counting to the call at
// the end of createUIRoad.
void levelGenerator::countInGameBlocks() {
    for (const platform::Ref<platform::GameObject>& o : inGameCustomer) {
        const platform::GameObject* customerObject = o.get();
        const Customer* customer = customerObject ? customerObject->getComponent<Customer>() : nullptr;
        if (!customer) continue;
        blockInLevelCounter[customer->cargoType] += 1;
    }
}

platform::Routine levelGenerator::createUIRoad() {
    // Gives the customers time to be listed and the level manager time to be in place.
    co_await platform::WaitForSeconds{0.1f};
    const levelManager* level = levelManager::instance.get();
    const platform::GameObject* courier = level ? level->player.get() : nullptr;
    const platform::GameObject* finish = level ? level->finishLine.get() : nullptr;
    platform::RectTransform* startRect = UIStartPos.get();
    platform::RectTransform* endRect = UIEndPos.get();
    platform::GameObject* road = UIRoad.get();
    // If one of the five is missing, no icon is placed.
    if (courier && finish && startRect && endRect && road) {
        const float px = courier->transform().position().x;
        const float fx = finish->transform().position().x;
        const platform::Vec3 start = startRect->transform().localPosition();
        const float lengthUi = std::abs(endRect->transform().localPosition().x - start.x);
        const float lengthWorld = std::abs(fx - px);
        const platform::Quat turned = platform::math::fromEuler(platform::Vec3(0, -90, 0));
        std::vector<std::pair<const platform::Template*, float>> icons;
        for (const platform::Ref<platform::GameObject>& o : inGameCustomer) {
            const platform::GameObject* customerObject = o.get();
            const Customer* customer = customerObject ? customerObject->getComponent<Customer>() : nullptr;
            if (!customer) continue;
            const platform::TemplateRef* icon = blockPrefabAssociation.find(customer->cargoType);
            // A customer without an icon is left off the bar but still counted below.
            if (!icon || !icon->get()) continue;
            const float cx = customerObject->transform().position().x;
            // A courier standing on the finish line leaves no road to divide: every icon then
            // sits at the bar's start instead of at an infinite or undefined place.
            const float along = lengthWorld > 0 ? lengthUi * (cx - px) / lengthWorld : 0.0f;
            // With a bar of 400, the courier at x 0 and the finish at x 200, a customer at x 50
            // lands 400 * 50 / 200 = 100 along the bar.
            icons.emplace_back(icon->get(), along);
        }
        std::vector<float> along;
        float gap = 0;
        for (const auto& [icon, x] : icons) {
            along.push_back(x);
            const auto* rect = icon->root().getComponent<platform::RectTransform>();
            // The widest icon sets the spacing for all of them: widths of 40 and 60 give 60 + 12 =
            // 72.
            gap = std::max(gap, rect ? rect->sizeDelta().x + kIconMargin : 0.0f);
        }
        // The result keeps the input order, so entry i still belongs to icon i in the loop below.
        along = spreadIcons(std::move(along), gap);
        for (std::size_t i = 0; i < icons.size(); ++i) {
            platform::GameObject& spawned =
                engine().instantiate(*icons[i].first, platform::Vec3(0), turned, &road->transform());
            // Places are measured from the bar's start, so its local x is added: 100 along a bar
            // that starts at -200 becomes -100.
            spawned.transform().setLocalPosition(platform::Vec3(along[i] + start.x, start.y, 0));
        }
    }
    // Stands outside the condition so that the customers are counted even when the bar cannot be
    // drawn.
    countInGameBlocks();
}
