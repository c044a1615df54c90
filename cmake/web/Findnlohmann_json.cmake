set(nlohmann_json_FOUND TRUE)  # cmake/web/Dependencies.cmake made the target
