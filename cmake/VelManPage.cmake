# Writes the manual page of velio from its own help texts:
#   cmake -DVELIO=path/to/velio -DOUT=velio.1 -P VelManPage.cmake
execute_process(COMMAND ${VELIO} --help OUTPUT_VARIABLE main_help RESULT_VARIABLE rc1)
execute_process(COMMAND ${VELIO} convert --help OUTPUT_VARIABLE convert_help RESULT_VARIABLE rc2)
execute_process(COMMAND ${VELIO} info --help OUTPUT_VARIABLE info_help RESULT_VARIABLE rc3)
execute_process(COMMAND ${VELIO} points --help OUTPUT_VARIABLE points_help RESULT_VARIABLE rc4)
execute_process(COMMAND ${VELIO} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(rc ${rc1} ${rc2} ${rc3} ${rc4})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "velio --help failed (${rc})")
  endif()
endforeach()

# Help text as roff: backslashes and leading dots or quotes escaped, shown as is.
function(as_roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} ".nf\n${text}.fi\n" PARENT_SCOPE)
endfunction()
as_roff("${main_help}" main_roff)
as_roff("${convert_help}" convert_roff)
as_roff("${info_help}" info_roff)
as_roff("${points_help}" points_roff)

file(WRITE ${OUT} ".TH VELIO 1 \"\" \"${version}\" \"User Commands\"
.SH NAME
velio \\- converts between 3DM, IGES, STL, OBJ, DXF, RP and point text files
.SH SYNOPSIS
.B velio convert
\\fIIN OUT\\fR [\\fIoptions\\fR]
.br
.B velio convert
\\fIIN\\fR... \\fB\\-\\-to\\fR \\fIFORMAT\\fR \\fB\\-d\\fR \\fIFOLDER\\fR [\\fB\\-j\\fR \\fIN\\fR] [\\fIoptions\\fR]
.br
.B velio info
\\fIFILE\\fR [\\fB\\-\\-json\\fR]
.br
.B velio points
[\\fIFILE\\fR] [\\fB\\-o\\fR \\fIOUT\\fR]
.SH DESCRIPTION
${main_roff}.SH CONVERT
${convert_roff}.SH INFO
${info_roff}.SH POINTS
${points_roff}")
