# Sourced by the CI scripts: `jobs`, the number of parallel jobs of their
# builds, the machine's cores but at most VORNAL_JOBS, which the presets'
# builds and tests use (the configure preset base of CMakePresets.json).
jobs="$(nproc)"
most="$(python3 -c '
import json
for preset in json.load(open("CMakePresets.json"))["configurePresets"]:
    if preset["name"] == "base":
        print(preset["environment"]["VORNAL_JOBS"])')"
if ((jobs > most)); then jobs="$most"; fi
