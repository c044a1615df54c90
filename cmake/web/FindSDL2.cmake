set(SDL2_FOUND TRUE)  # cmake/web/Dependencies.cmake made the target
