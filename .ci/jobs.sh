# Sourced by the CI scripts: `jobs`, the number of parallel jobs of their
# builds, the machine's cores but at most 8, as in the build presets.
jobs="$(nproc)"
if ((jobs > 8)); then jobs=8; fi
