/*
 * Adds version details to a draft record: the full document, issues and steps of one version, and
 * a short listing of them all.
 */
#include "areas/office/design_record.h"

namespace zavo::areas::office {

using nlohmann::json;

json design_record(json draft, std::span<const DesignVersion> versions) {
  const auto design = draft.find("design");
  const int named = design != draft.end() && design->is_object() ? design->value("version", 0) : 0;
  // The draft names its current version; without a match the newest one shows.
  const DesignVersion* shown = versions.empty() ? nullptr : &versions.back();
  json listed = json::array();
  for (const auto& version : versions) {
    listed.push_back(
        {{"number", version.number}, {"note", version.note}, {"made_by", version.made_by}});
    if (version.number == named) {
      shown = &version;
    }
  }
  // With no versions at all, the named number stays, doc is null and both lists are empty.
  draft["version"] = shown != nullptr ? shown->number : named;
  draft["versions"] = std::move(listed);
  draft["doc"] = shown != nullptr ? shown->doc : json();
  draft["issues"] = shown != nullptr ? shown->issues : json::array();
  draft["steps"] = shown != nullptr ? shown->steps : json::array();
  return draft;
}

}  // namespace zavo::areas::office
