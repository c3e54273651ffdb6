; The installer of Pictarn for 64-bit Windows (NSIS 3, a 64-bit Unicode installer).
; scripts/windows.sh makes it from the programs staged for the zip:
;   makensis -DVERSION=2.02 -DSTAGE=DIR -DOUTFILE=FILE -DICON=FILE installer.nsi
;
; Shows Pictarn's licence (LICENSE.txt, MIT) after the welcome. Installs for all users into
; Program Files with administrator rights, or for the current user alone into their own
; programs folder without them (/AllUsers and /CurrentUser choose on the command line),
; with a Start-menu entry, an optional desktop shortcut (/DESKTOP asks for it in a silent
; install), the .icn file type opening in Pictarn with its icon and an entry in Apps &
; features. The uninstaller removes what was installed, by name, and nothing else: the
; user's folder of pictures (Pictures\Pictarn) stays as it is.
; /S installs or uninstalls silently, /D=DIR (last on the command line) names the folder.
; An earlier installation, wherever it was put, is replaced: its own uninstaller removes it
; before the new files go in, so that one copy stays, under one entry; the user's pictures
; stay as an uninstall leaves them.

!ifndef VERSION
  !error "VERSION must be defined (see scripts/windows.sh)"
!endif
!ifndef STAGE
  !error "STAGE must be defined (see scripts/windows.sh)"
!endif
!ifndef OUTFILE
  !error "OUTFILE must be defined (see scripts/windows.sh)"
!endif
!ifndef ICON
  !error "ICON must be defined (see scripts/windows.sh)"
!endif

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Pictarn"
!define PROGID "Pictarn.IconFile"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pictarn"
!define SETTINGS_KEY "Software\Pictarn"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "The Pictarn developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The Pictarn developers"

; All users with administrator rights, else the current user alone.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${SETTINGS_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallDir"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\pictarn.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"

!insertmacro MUI_PAGE_WELCOME
; The licence is shown, not agreed to: using the program under the MIT licence needs no
; agreement, so the page goes on with Next.
!define MUI_LICENSEPAGE_TEXT_TOP "Pictarn is free software under the MIT licence:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The licence comes with the programs, as LICENSE.txt in their folder."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Every file the installer puts into its folder, and so every file the uninstaller takes
; away again (the uninstaller itself apart): the programs, and their data in "data", where
; the editor finds its tool icons and the samples it gives the user's own folder. The
; editor works in that folder of the user's (Pictarn in their Pictures folder), never in
; the install folder. Pictarn's own pointer scheme comes along in "Pictarn-windows", for
; the user to install with its install.inf.
!macro PICTARN_FILES DO
  !insertmacro ${DO} "pictarn.exe" "pictarn.exe"
  !insertmacro ${DO} "pictarn-icon.exe" "pictarn-icon.exe"
  !insertmacro ${DO} "pictarn-replay.exe" "pictarn-replay.exe"
  !insertmacro ${DO} "SDL2.dll" "SDL2.dll"
  !insertmacro ${DO} "README.txt" "README.txt"
  !insertmacro ${DO} "LICENSE.txt" "LICENSE.txt"
  !insertmacro ${DO} "data\cur.dat" "cur.dat"
  !insertmacro ${DO} "data\samples\arrow.icn" "arrow.icn"
  !insertmacro ${DO} "data\samples\bullseye.icn" "bullseye.icn"
  !insertmacro ${DO} "data\samples\cross.icn" "cross.icn"
  !insertmacro ${DO} "data\samples\hand.icn" "hand.icn"
  !insertmacro ${DO} "data\samples\heart.icn" "heart.icn"
  !insertmacro ${DO} "data\samples\hourglas.icn" "hourglas.icn"
  !insertmacro ${DO} "data\samples\pen.icn" "pen.icn"
  !insertmacro ${DO} "data\samples\sword.icn" "sword.icn"
  !insertmacro ${DO} "Pictarn-windows\crosshair.cur" "Pictarn-windows\crosshair.cur"
  !insertmacro ${DO} "Pictarn-windows\default.cur" "Pictarn-windows\default.cur"
  !insertmacro ${DO} "Pictarn-windows\ew-resize.cur" "Pictarn-windows\ew-resize.cur"
  !insertmacro ${DO} "Pictarn-windows\help.cur" "Pictarn-windows\help.cur"
  !insertmacro ${DO} "Pictarn-windows\install.inf" "Pictarn-windows\install.inf"
  !insertmacro ${DO} "Pictarn-windows\move.cur" "Pictarn-windows\move.cur"
  !insertmacro ${DO} "Pictarn-windows\nesw-resize.cur" "Pictarn-windows\nesw-resize.cur"
  !insertmacro ${DO} "Pictarn-windows\not-allowed.cur" "Pictarn-windows\not-allowed.cur"
  !insertmacro ${DO} "Pictarn-windows\ns-resize.cur" "Pictarn-windows\ns-resize.cur"
  !insertmacro ${DO} "Pictarn-windows\nwse-resize.cur" "Pictarn-windows\nwse-resize.cur"
  !insertmacro ${DO} "Pictarn-windows\pencil.cur" "Pictarn-windows\pencil.cur"
  !insertmacro ${DO} "Pictarn-windows\pointer.cur" "Pictarn-windows\pointer.cur"
  !insertmacro ${DO} "Pictarn-windows\progress.ani" "Pictarn-windows\progress.ani"
  !insertmacro ${DO} "Pictarn-windows\text.cur" "Pictarn-windows\text.cur"
  !insertmacro ${DO} "Pictarn-windows\up-arrow.cur" "Pictarn-windows\up-arrow.cur"
  !insertmacro ${DO} "Pictarn-windows\wait.ani" "Pictarn-windows\wait.ani"
  !insertmacro ${DO} "licences\SDL2-LICENSE.txt" "licences\SDL2-LICENSE.txt"
  !insertmacro ${DO} "licences\libpng-LICENSE.txt" "licences\libpng-LICENSE.txt"
  !insertmacro ${DO} "licences\zlib-LICENSE.txt" "licences\zlib-LICENSE.txt"
!macroend
; NAME in the install folder, from STAGED in the zip's folder.
!macro PICTARN_INSTALL_FILE NAME STAGED
  File "/oname=${NAME}" "${STAGE}\${STAGED}"
!macroend
!macro PICTARN_REMOVE_FILE NAME STAGED
  Delete "$INSTDIR\${NAME}"
!macroend

; An earlier installation for all users (ROOT HKLM, MODE AllUsers) or for this user alone
; (HKCU, CurrentUser), found by the folder it noted in the registry: its uninstaller runs
; silently in that folder (_?= keeps it there, so that the installer can wait for it), and
; then goes with the folder, if nothing else is left in it.
!macro PICTARN_REMOVE_EARLIER ROOT MODE
  ClearErrors
  ReadRegStr $R0 ${ROOT} "${SETTINGS_KEY}" "InstallDir"
  ${If} $R0 != ""
  ${AndIf} ${FileExists} "$R0\uninstall.exe"
    DetailPrint "Removing the earlier installation in $R0"
    ExecWait '"$R0\uninstall.exe" /${MODE} /S _?=$R0' $R1
    ${If} $R1 == 0
      Delete "$R0\uninstall.exe"
      RMDir "$R0"
    ${Else}
      DetailPrint "The earlier installation in $R0 was not removed (status $R1)"
    ${EndIf}
  ${EndIf}
!macroend

Section "${PRODUCT}" SecProgram
  SectionIn RO
  !insertmacro PICTARN_REMOVE_EARLIER HKLM AllUsers
  !insertmacro PICTARN_REMOVE_EARLIER HKCU CurrentUser
  SetOutPath "$INSTDIR"
  CreateDirectory "$INSTDIR\licences"
  CreateDirectory "$INSTDIR\data\samples"
  CreateDirectory "$INSTDIR\Pictarn-windows"
  !insertmacro PICTARN_FILES PICTARN_INSTALL_FILE
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The Start-menu entry starts the editor, which works in the user's own folder.
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\pictarn.exe" "" "$INSTDIR\pictarn.exe" 0 \
    SW_SHOWNORMAL "" "Draw the shape of the mouse pointer"

  ; .icn files: opened by Pictarn, shown with its icon for them.
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Pictarn pointer picture"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\pictarn.exe",1'
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\pictarn.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\.icn" "" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\.icn\OpenWithProgids" "${PROGID}" ""
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED

  ; Apps & features.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The Pictarn developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\pictarn.exe",0'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
  ; Where and for whom it was installed, for the next installer and the uninstaller.
  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${SETTINGS_KEY}" "InstallDir" "$INSTDIR"
SectionEnd

Section /o "Desktop shortcut" SecDesktop
  SetOutPath "$INSTDIR"
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\pictarn.exe" "" "$INSTDIR\pictarn.exe" 0 \
    SW_SHOWNORMAL "" "Draw the shape of the mouse pointer"
SectionEnd

LangString DESC_SecProgram ${LANG_ENGLISH} "The editor, its tool icons, sample pointers, Pictarn's pointer scheme and the Start-menu entry."
LangString DESC_SecDesktop ${LANG_ENGLISH} "A shortcut to the editor on the desktop."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} $(DESC_SecProgram)
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} $(DESC_SecDesktop)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  ; A folder given with /D= stands; the install mode would otherwise choose it.
  StrCpy $0 "$INSTDIR"
  !insertmacro MULTIUSER_INIT
  ${If} $0 != ""
    StrCpy $INSTDIR "$0"
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/DESKTOP" $2
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecDesktop}
  ${EndIf}
  ; An earlier installation's desktop shortcut, which its removal takes, comes back.
  ${If} ${FileExists} "$DESKTOP\${PRODUCT}.lnk"
    !insertmacro SelectSection ${SecDesktop}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Uninstall"
  !insertmacro PICTARN_FILES PICTARN_REMOVE_FILE
  Delete "$INSTDIR\uninstall.exe"
  ; Folders go only when empty: whatever else is there stays.
  RMDir "$INSTDIR\data\samples"
  RMDir "$INSTDIR\data"
  RMDir "$INSTDIR\licences"
  RMDir "$INSTDIR\Pictarn-windows"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"

  ; The file type, only where it is still ours.
  ReadRegStr $0 SHCTX "Software\Classes\.icn" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue SHCTX "Software\Classes\.icn" ""
  ${EndIf}
  DeleteRegValue SHCTX "Software\Classes\.icn\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.icn\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.icn"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey SHCTX "${SETTINGS_KEY}"
SectionEnd
