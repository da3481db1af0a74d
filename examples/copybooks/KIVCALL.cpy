      *> Blocks of the KIV and DM6LOCAL call interface.
      *> Every 16-bit word is little-endian: declare it COMP-5
      *> (GnuCOBOL's plain COMP is big-endian).
      *>     CALL "kiv" USING KIV-CODE-BLOCK block
      *> The composite blocks have copybooks of their own: KIVLIB
      *> (libraries), KIVWIN (windows), KIVPANEL (panels), KIVFIELD
      *> (fields), KIVSTAT (static items), KIVGROUP (groups), KIVFONT
      *> (fonts), KIVCOLR (colours), KIVMENU and KIVMITEM (menus).
      *> Name the operation with its condition name, for example
      *>     SET KIV-GET-VERSION TO TRUE
      *> Codes without an operation in this version answer 1.
       01  KIV-CODE-BLOCK.
           05  KIV-FUNCTION-CODE       PIC S9(4) COMP-5.
               88  KIV-OPEN-WINDOW                VALUE 0.
               88  KIV-OPEN-LIBRARY               VALUE 1.
               88  KIV-LOAD-PANEL                 VALUE 2.
               88  KIV-SHOW-WINDOW                VALUE 3.
               88  KIV-CONVERSE                   VALUE 4.
               88  KIV-SET-PANEL                  VALUE 5.
               88  KIV-GET-PANEL                  VALUE 6.
               88  KIV-SET-FIELD                  VALUE 7.
               88  KIV-GET-FIELD                  VALUE 8.
               88  KIV-SET-STATIC-ITEM            VALUE 9.
               88  KIV-GET-STATIC-ITEM            VALUE 10.
               88  KIV-CLEAR-WINDOW               VALUE 11.
               88  KIV-CLOSE-WINDOW               VALUE 12.
               88  KIV-BIND-DATA-AREA             VALUE 13.
               88  KIV-NO-OPERATION               VALUE 14.
               88  KIV-ACTIVATE-WINDOW            VALUE 15.
               88  KIV-END-SESSION                VALUE 16.
               88  KIV-SET-MENU                   VALUE 17.
               88  KIV-SET-CURRENT-PANEL          VALUE 18.
               88  KIV-DISPLAY-AND-CONVERSE       VALUE 19.
               88  KIV-SET-REPEAT-GROUP           VALUE 20.
               88  KIV-GET-REPEAT-GROUP           VALUE 21.
               88  KIV-WRITE-PANEL                VALUE 22.
               88  KIV-CLOSE-LIBRARY              VALUE 23.
               88  KIV-CREATE-LIBRARY             VALUE 24.
               88  KIV-LOAD-MENU                  VALUE 25.
               88  KIV-WRITE-MENU                 VALUE 26.
               88  KIV-BIND-CONTROL-AREA          VALUE 27.
               88  KIV-SET-GROUP                  VALUE 28.
               88  KIV-GET-GROUP                  VALUE 29.
               88  KIV-SET-FONT                   VALUE 30.
               88  KIV-GET-FONT                   VALUE 31.
               88  KIV-SAVE-FONT-TABLE            VALUE 32.
               88  KIV-SET-WINDOW                 VALUE 33.
               88  KIV-GET-WINDOW                 VALUE 34.
               88  KIV-COPY-PANEL                 VALUE 35.
               88  KIV-DELETE-FIELD               VALUE 36.
               88  KIV-DELETE-REPEAT-GROUP        VALUE 37.
               88  KIV-GET-MENU                   VALUE 38.
               88  KIV-DELETE-GROUP               VALUE 39.
               88  KIV-DEFINE-COLOUR              VALUE 40.
               88  KIV-SAVE-COLOUR-TABLE          VALUE 41.
               88  KIV-BIND-COLOUR-AREA           VALUE 42.
               88  KIV-BIND-STATE-AREA            VALUE 43.
               88  KIV-NOT-AVAILABLE              VALUE 44.
               88  KIV-GET-COLOUR                 VALUE 45.
               88  KIV-SET-MENU-ITEM              VALUE 46.
               88  KIV-GET-MENU-ITEM              VALUE 47.
               88  KIV-MESSAGE-BOX                VALUE 48.
               88  KIV-LOAD-AND-SHOW-PANEL        VALUE 49.
               88  KIV-RESTORE-PANEL              VALUE 50.
               88  KIV-INSERT-MENU-ITEM           VALUE 51.
               88  KIV-DELETE-MENU-ITEM           VALUE 52.
               88  KIV-PUT-CLIPBOARD              VALUE 53.
               88  KIV-GET-CLIPBOARD              VALUE 54.
               88  KIV-REMOVE-MENU                VALUE 55.
               88  KIV-NEXT-LIBRARY-PANEL         VALUE 56.
               88  KIV-BIND-REPEAT-GROUP-AREAS    VALUE 57.
               88  KIV-REFRESH-FIELD              VALUE 58.
               88  KIV-SET-MOUSE-POINTER          VALUE 59.
               88  KIV-DELETE-MEMBER              VALUE 60.
               88  KIV-FONT-DIALOG                VALUE 61.
               88  KIV-COLOUR-DIALOG              VALUE 62.
               88  KIV-FILE-DIALOG                VALUE 63.
               88  KIV-GET-VERSION                VALUE 64.
               88  KIV-RUN-EDITOR                 VALUE 65.
               88  KIV-QUERY-DISPLAY-KIND         VALUE 66.
               88  KIV-NEXT-FIELD                 VALUE 67.
               88  KIV-NEXT-STATIC-ITEM           VALUE 68.
               88  KIV-NEXT-GROUP                 VALUE 69.
               88  KIV-DISPLAY-PANEL              VALUE 70.
               88  KIV-CLOSE-PANEL                VALUE 71.
               88  KIV-HOST-SCREEN-COMMAND        VALUE 72.
               88  KIV-SELECT-WINDOW              VALUE 73.
               88  KIV-DRAW-PANEL                 VALUE 74.
               88  KIV-RESIZE-COMPANION           VALUE 75.
               88  KIV-SELECT-COMPANION           VALUE 76.
               88  KIV-SELECT-COMPANION-OWNER     VALUE 77.
               88  KIV-REFRESH-WINDOW             VALUE 78.
               88  KIV-DETACH-COMPANION           VALUE 79.
               88  KIV-CUSTOM-CONTROL-REQUEST-2   VALUE 80.
               88  KIV-CUSTOM-CONTROL-REQUEST-3   VALUE 81.
               88  KIV-DELETE-STATIC-ITEM         VALUE 82.
               88  KIV-SET-ICON-BASE-NAME         VALUE 83.
               88  KIV-SET-LIST-POSITION          VALUE 84.
               88  KIV-SET-TYPE-AHEAD             VALUE 85.
               88  KIV-SET-PREFIX                 VALUE 86.
               88  KIV-NEW-STORE-SEGMENT          VALUE 88.
               88  KIV-GET-CONTROL-VALUE          VALUE 89.
               88  KIV-SET-CONFIGURATION-TEXT     VALUE 92.
               88  KIV-WRITE-OBJECT-PART          VALUE 93.
               88  KIV-SET-HOST-KEY-LIST          VALUE 94.
               88  KIV-SET-HOST-SECOND-KEY-LIST   VALUE 95.
               88  KIV-CONTROL-HOST-SCREEN        VALUE 96.
               88  KIV-RUN-PROGRAM                VALUE 97.
               88  KIV-GET-REPEAT-GROUP-POSITION  VALUE 106.
               88  KIV-SET-OUTSIDE-PARENT         VALUE 117.
      *> A block whose first word only receives the result.
       01  KIV-RESULT-BLOCK.
           05  KIV-RESULT              PIC S9(4) COMP-5.
      *> NameBlock: result word and an 8-character name, blank-padded.
       01  KIV-NAME-BLOCK.
           05  KIV-NAME-RESULT         PIC S9(4) COMP-5.
           05  KIV-NAME                PIC X(8).
      *> TextBlock: result word, text length, text.
       01  KIV-TEXT-BLOCK.
           05  KIV-TEXT-RESULT         PIC S9(4) COMP-5.
           05  KIV-TEXT-LENGTH         PIC S9(4) COMP-5.
           05  KIV-TEXT                PIC X(512).
