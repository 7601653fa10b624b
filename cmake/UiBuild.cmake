# Runs the web interface's npm build (cmake -P): npm ci first when node_modules is missing or
# older than the lock file, then `npm run build` into OUT_DIR.
#   -DUI_DIR=<ui folder> -DOUT_DIR=<output folder> -DNPM=<npm>
# Several build folders share ui/ and its node_modules: one lock keeps their npm runs apart.
string(SHA256 key "${UI_DIR}")
string(SUBSTRING "${key}" 0 16 key)
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp /tmp)
endif()
file(LOCK "${tmp}/orv-ui-build-${key}.lock" GUARD PROCESS TIMEOUT 1800 RESULT_VARIABLE locked)
if(NOT locked EQUAL 0)
  message(FATAL_ERROR "could not lock the web interface's build: ${locked}")
endif()

set(hidden_lock "${UI_DIR}/node_modules/.package-lock.json")
if(NOT EXISTS "${hidden_lock}" OR "${UI_DIR}/package-lock.json" IS_NEWER_THAN "${hidden_lock}")
  message(STATUS "npm ci in ${UI_DIR}")
  execute_process(COMMAND "${NPM}" ci --no-audit --no-fund WORKING_DIRECTORY "${UI_DIR}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${UI_DIR}")
  endif()
endif()

execute_process(COMMAND "${NPM}" run build -- --outDir "${OUT_DIR}" --emptyOutDir
                WORKING_DIRECTORY "${UI_DIR}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the web interface's build failed (npm run build in ${UI_DIR})")
endif()
if(NOT EXISTS "${OUT_DIR}/index.html")
  message(FATAL_ERROR "the web interface's build wrote no ${OUT_DIR}/index.html")
endif()
