# Runs check-layers on the fixture TREE and passes only when it fails with the message that
# EXPECTED's fault gives.
execute_process(COMMAND ${PYTHON} ${CHECK} ${TREE} RESULT_VARIABLE status OUTPUT_VARIABLE out)
set(upward_message "rules/speed.cpp:2: includes platform/window.h: the rules layer may not include the platform layer")
set(circle_message "circle of files: screens/menu -> screens/sign")
set(sdl_message "rules/draw.cpp:2: the rules layer includes no SDL")
if(status EQUAL 0)
    message(FATAL_ERROR "check-layers passed ${TREE}:\n${out}")
endif()
string(FIND "${out}" "${${EXPECTED}_message}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "check-layers did not say '${${EXPECTED}_message}':\n${out}")
endif()
