# What each test touches, as CTest labels, so the suite runs each test only
# as often as it can find something new:
#   unit    needs no database of the run's engine (arithmetic, templates,
#           files, SQLite files a test opens itself): runs once.
#   screen  drives a window offscreen: runs once, on SQLite; the logic it
#           calls is checked on both engines by its own sql tests.
#   sql     everything else, the default: runs on SQLite and again on
#           PostgreSQL (scripts/test.sh: the second pass is `ctest -L sql`).
# Entries are GoogleTest filters: a whole suite ("Money.*") or one test.
# A new suite left out of both lists runs on both engines, which is never
# wrong, only slower.

set(NOPALIA_UNIT_TESTS
    # core
    AmountInWords.* DayRange.* LocalTime.* Money.* Quantity.* Rate.* PriceCalc.*
    # data: SQLite files and location texts of the test's own making
    OpenFailure.AFolderWithoutItsTrailingSeparatorFailsInsteadOfCreatingAFile
    OpenFailure.UnreadableAndNonDatabaseFilesGiveTheEngineMessage
    OpenFailure.AFailedSqliteOpenLeavesNoFileOpen
    OpenFailure.MalformedPostgresLocationsAreRefused
    OpenFailure.PlaceholdersInsideLiteralsAreLeftAlone
    Schema.PasswordsLeftInClearByAnEarlierInstallationAreComparedExactly
    # reports
    ExpressionEvaluatorTest.* ReportExportTest.* TemplateFileTest.* BarcodeTest.*
    HostileTemplates.* ReportLayoutTest.* ShippedTemplatesInstall.* TemplateLineHeightTest.*
    # finance
    AssetValue.* SalesChartLabels.*
    # inventory, pos
    ProductForm.* ProductPicture.* ScaleLabel.* CancellationQuestions.*
    # exchange: files of the test's own making
    WorkbookFiles.* MailAccountFile.* HostileWorkbooks.*
    # installer: the medium's SQLite database, files, packages
    DesktopEntry.* Installation.* Packages.* InstalledProgram.* Restore.*
    # invoicing
    BridgeFileText.* StampingService.*
    # app, bench
    Ean13.* InitDatabase.RefusesMissingArgumentsAndUnreachablePlaces
    InitDatabase.HelpPrintsTheOptionsAndAMistakeIsRefusedWithoutAWindow
    InitDatabase.TheProgramFolderGetsAnIniPointingAtTheNewDatabaseUnlessItHasOne
    EngineMessages.SqliteFailuresAreToldInSpanishWithTheEngineWordsBeneath
    EngineMessages.AnUnreachableServerIsToldInSpanishWithLibpqWordsBeneath
    DeploymentSettingsFile.*
    FirstRun.RefusesEmptyOrMismatchedPasswordsAndAMissingUser
    FirstRun.LaysOutFolderIniAndDatabaseWithTheTypedUser
    FirstRun.ADamagedInstallationIsNeverRepointedByItself
    FirstRun.AnotherFolderGetsItsSeparatorAndTheProgramFolderKeepsItsOwnDatabase
    Startup.TheUpdaterIsStartedFromTheWorkingFolderAndAMissingOneIsIgnored)

set(NOPALIA_SCREEN_TESTS
    # ui, installer
    NumberEdit.* GuardedApplicationTest.* Instalador.* FileDialogLocks.*
    MessagesTest.* QtTranslationsTest.* FocusHighlightTest.* SharedMnemonicsTest.*
    # reports, inventory, customers
    ScreensTest.* ScreenOutputText.* ReportScreenTest.* StockReportScreensTest.* EtiquetasScreenTest.*
    SalesReportScreensTest.* GridScreens.* ProductosScreen.* Fotografia.* InventoryScreens.*
    ClientesTest.RightsGovernAddModifyAndDelete
    ClientesTest.SavingWithoutStateAsksForOneAndStoresNothing
    ClientesTest.CreditFieldsFollowTheCreditBoxWhileEditing
    ClientesTest.StoredTextsOutsideTheListsShowNoItem
    ClientesTest.NavigationDeleteAndSearch
    ClientesTest.CustomerRegisteredFromASaleGoesBackToTheSale
    ClientesTest.HistoryOfACustomerWithoutSalesIsEmpty
    CatVendedoresTest.*
    # pos
    ConfiguracionScreen.* ConfiguracionScreenshots.*
    VentasScreenTest.* CobroTest.* SearchScreensTest.* CorteDeCajaScreenTest.*
    QuotationScreensTest.* FollowUpScreenTest.*
    # invoicing
    FacturacionScreenTest.* InvoicePrintingTest.*
    # exchange
    ImportarScreen.* CorreoMasivoScreen.* ImportarDBScreen.*
    CancellationTest.ScreenAsksFirstAndNoLeavesEverything
    BranchTransferCancellationTest.ScreenAsksFirstAndNoLeavesTheTransfer
    CancellationTest.ScreenSaysWhenAnotherRegisterCancelledFirst
    CashCutSimplifiedTest.ScreenPreviewsAndDesignNeedsRight90
    CashWithdrawalTest.ScreenPrintsTheVoucherByItsSettingsAndCloses
    ExchangeTest.ScreenLooksUpMovesOnAndAsksBeforeWriting
    ReprintTest.ScreenReprintsWithEnterAndCloses
    # purchasing
    PurchasingScreensTest.* PurchasingWiringTest.*
    # app
    CounterFlowTest.* ScreenWiringTest.* LoginWindow.* *StartupMessages.*
    KeyboardSaleTest.* ScreenshotsTest.* QuotationWiringTest.* QuotationScreenshots.*
    StockReportsWiringTest.* StockReportsPictures.*
    InventoryWiringTest.* InventoryScreenshots.*
    InvoicingWiringTest.* InvoicingStartupTest.*
    ExchangeWiringTest.* ExchangeScreenshots.*
    # finance
    FinanzasScreenTest.* ChartsScreenTest.* FinanceScreenshots.* FinanceWiringTest.*
    CompanyCreationTest.DialogCreatesRefusesAndDeletes
    FirstRun.WindowRefusesMismatchAndCreatesOnMatch
    SignInTest.ChangingUserNeedsThatUsersPassword
    SucursalesTest.ScreenSavesOnEnterAndDeletesAfterAsking
    SucursalesTest.ChooserHandsTheHighlightedBranchHoweverItCloses
    PrincipalTest.EveryCommandOfTheTableIsThereWithItsCaption
    PrincipalTest.AUserWithoutRightsHasOnlyTheUngovernedCommands
    PrincipalTest.AppearanceCommandsNeedBothOfTheirRights
    PrincipalTest.EveryRightStillLeavesTheOnlineCatalogueCommandsOff
    PrincipalTest.ASingleScreenComesToTheFrontInsteadOfOpeningTwice
    PrincipalTest.OnlyOneCashCutAtATime
    # desktop: a virtual display with a window manager
    Stacking.* LaserAndMini/CutPreview.* WindowWalk.*)

# nopalia_discover_tests(<target>)
# Registers every test of a GoogleTest program once, under its label.
function(nopalia_discover_tests target)
    list(JOIN NOPALIA_UNIT_TESTS ":" unit)
    list(JOIN NOPALIA_SCREEN_TESTS ":" screen)
    foreach(kind IN ITEMS unit screen sql)
        if(kind STREQUAL "unit")
            set(filter "${unit}")
        elseif(kind STREQUAL "screen")
            set(filter "${screen}")
        else()
            set(filter "-${unit}:${screen}")
        endif()
        # NOPALIA_TEST_KIND lets the test database refuse a unit test.
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 60
            TEST_FILTER "${filter}"
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                ENVIRONMENT_MODIFICATION "NOPALIA_TEST_KIND=set:${kind}"
                TIMEOUT 300 LABELS ${kind})
    endforeach()
endfunction()
