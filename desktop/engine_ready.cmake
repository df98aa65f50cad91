# The desktop programs, their tests and benchmarks need the whole engine
# layer. While parts of it are still being written, they are left out of the
# build (with a note) rather than breaking it.
set(TELLARUNE_ENGINE_READY ON)
if(NOT TARGET engine_sdl)
  set(TELLARUNE_ENGINE_READY OFF)
endif()
foreach(part
    runtime/director.cpp runtime/application.cpp runtime/gl_view.cpp runtime/event_dispatcher.cpp
    scene/node.cpp scene/sprite.cpp scene/label.cpp scene/menu.cpp scene/particle_system.cpp
    scene/layer_gradient.cpp scene/sprite_batch_node.cpp actions/actions.h
    assets/texture_cache.cpp assets/file_utils.cpp services/settings.cpp
    backend/headless/headless_backend.cpp)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/engine/${part})
    set(TELLARUNE_ENGINE_READY OFF)
    message(STATUS "${CMAKE_CURRENT_SOURCE_DIR}: left out until engine/${part} lands")
    break()
  endif()
endforeach()
