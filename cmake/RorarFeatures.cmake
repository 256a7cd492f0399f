# What this build makes and what it leaves out, gathered while the tree is
# configured and printed as one line at the end:
#   rorar_built(WHAT)          a part that is built
#   rorar_left_out(WHAT WHY)   a part that is not, and why
#   rorar_feature_summary()    the line itself

function(rorar_built what)
  set_property(GLOBAL APPEND PROPERTY RORAR_BUILT "${what}")
endfunction()

function(rorar_left_out what why)
  set_property(GLOBAL APPEND PROPERTY RORAR_LEFT_OUT "${what} (${why})")
endfunction()

function(rorar_feature_summary)
  get_property(built GLOBAL PROPERTY RORAR_BUILT)
  get_property(left GLOBAL PROPERTY RORAR_LEFT_OUT)
  list(JOIN built ", " built)
  set(line "rorar_udi builds: ${built}")
  if(left)
    list(JOIN left "; " left)
    string(APPEND line ". Left out: ${left}")
  endif()
  message(STATUS "${line}")
endfunction()
