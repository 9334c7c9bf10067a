// The open-source notice document shown under the about page's notices row.
#include <string>

#include "vorlinth_desktop/settings/about_page.hpp"
#include "vorlinth_desktop_linked_components.hpp"

namespace vorlinth_desktop {
namespace {

// Builds the open-source notice text as one small markdown document: a fixed head, a section per
// licence generated from the list of linked components, and the fixed licence texts of what is
// built in. The parts are joined on the first request and kept, so later calls only hand out a
// view. The text is drawn by about_markdown_view, which knows only "# ", "## ", "- " and fence
// lines, so other markdown in these parts would show up literally.
constexpr std::string_view kNoticesHead = R"md(# VORLINTH open-source notices

VORLINTH is software of Kestrune. It is distributed together with the open-source components listed below, each under its own licence. Where a component offers a choice of licences, one of them applies.

The list below is made when the program is built, from the libraries it links; each version is the one that library's package reported to the build.

## Particular mentions
- The terminal screen is emulated by libvterm.
- SSH and SFTP connections are made by libssh.
- The interface is drawn in Inter and Noto Sans CJK KR, read from the system's font packages (fonts-inter, fonts-noto-cjk); the program does not carry them.
)md";

// What the program carries inside itself, with the licence texts.
constexpr std::string_view kNoticesCarried = R"md(
## Lucide icons (ISC)
```
ISC License

Copyright (c) for portions of Lucide are held by Cole Bemis 2013-2022
as part of Feather (MIT). All other copyright (c) for Lucide are held
by Lucide Contributors 2022.

Permission to use, copy, modify, and/or distribute this software for any
purpose with or without fee is hereby granted, provided that the above
copyright notice and this permission notice appear in all copies.
```

## JetBrains Mono (Apache-2.0)
The built-in terminal font, JetBrains Mono Regular, compiled in from Debian's package fonts-jetbrains-mono.
```
Copyright 2020 JetBrains s.r.o.

Licensed under the Apache License, Version 2.0 (the "License"); you may not
use this file except in compliance with the License. You may obtain a copy of
the License at

    http://www.apache.org/licenses/LICENSE-2.0

Unless required by applicable law or agreed to in writing, software
distributed under the License is distributed on an "AS IS" BASIS, WITHOUT
WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied. See the
License for the specific language governing permissions and limitations under
the License.
```
)md";

// One "## " section per licence, in the generated list's order, headed by
// the licence and the number of its components.
std::string linked_component_sections() {
    std::string out;
    const auto& all = generated::kLinkedComponents;
    // The loop has no step of its own; the inner loop moves i up to end. An entry matches its own
    // licence, so end is at least i + 1 and the loop moves on.
    for (std::size_t i = 0; i < std::size(all);) {
        // Finds the end of the run sharing one licence. MIT, MIT, ISC gives "MIT (2)" and "ISC
        // (1)"; a licence returning later in the list would get a second section, so the list has
        // to keep equal licences together.
        std::size_t end = i;
        while (end < std::size(all) && all[end].licence == all[i].licence)
            ++end;
        // The count has to be taken before the inner loop, which changes i.
        out += "\n## " + std::string(all[i].licence) + " (" + std::to_string(end - i) + ")\n";
        for (; i < end; ++i) {
            out += "- " + std::string(all[i].name);
            // Without a version the name stands alone, with no trailing space.
            if (!all[i].version.empty()) out += " " + std::string(all[i].version);
            out += "\n";
        }
    }
    return out;
}

}  // namespace

std::string_view about_notices_document() {
    // The string is static so that the returned view stays valid after the call, and the document
    // is not rebuilt for every frame in which the notices are open.
    static const std::string document =
        std::string(kNoticesHead) + linked_component_sections() + std::string(kNoticesCarried);
    return document;
}

}  // namespace vorlinth_desktop
